// The chess screen's board and hints panel: what they draw and how the board reads the mouse.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "extras/chess/chess_screen.h"
#include "test_deadline.h"
#include "tui/text/text.h"

namespace plok::chess {
namespace {

using tui::MouseEventType;

// The event at the middle of a tile, in the board window's cells.
tui::MouseEvent at_tile(MouseEventType type, int x, int y) {
  return {type, tui::MouseButton::Left, 4 + 7 * x + 3, 1 + 3 * y + 1, tui::NoMod};
}

void click(ChessBoard& board, int x, int y) {
  board.mouse_handler(at_tile(MouseEventType::Down, x, y));
  board.mouse_handler(at_tile(MouseEventType::Up, x, y));
}

std::vector<std::string> lines_of(const tui::Fragments& fragments) {
  std::string all;
  for (const auto& f : fragments) all += tui::to_utf8(f.text);
  std::vector<std::string> lines(1);
  for (const char c : all) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// The style of the fragment that draws the glyph of tile (x, y).
std::string glyph_style(const tui::Fragments& fragments, int x, int y) {
  // One blank row, then per text row a label, eight tiles and the line end.
  const std::size_t row_start = 1 + static_cast<std::size_t>(3 * y + 1) * 10;
  return fragments.at(row_start + 1 + static_cast<std::size_t>(x)).style;
}

class ChessBoardScreen : public ::testing::Test {
 protected:
  std::shared_ptr<ChessEngineThread> engine = std::make_shared<ChessEngineThread>();
  ChessBoard board{engine};
  void SetUp() override { engine->set_easy_mode(true); }
};

TEST_F(ChessBoardScreen, DrawsLabelsTilesGlyphsAndFileLetters) {
  const auto fragments = board.get_board();
  for (const auto& f : fragments) EXPECT_TRUE(f.mouse_handler);
  const auto lines = lines_of(fragments);
  ASSERT_EQ(lines.size(), 29u);  // blank row, 24 tile rows, blank, letters, blank, result
  EXPECT_EQ(lines[0], std::string(60, ' '));
  EXPECT_EQ(lines[1], std::string(61, ' '));
  EXPECT_EQ(lines[2], " 8     \u265C      \u265E      \u265D      \u265B      \u265A      \u265D      \u265E      \u265C    ");
  EXPECT_EQ(lines[23], " 1     \u265C      \u265E      \u265D      \u265B      \u265A      \u265D      \u265E      \u265C    ");
  EXPECT_EQ(lines[11], " 5" + std::string(59, ' '));
  EXPECT_EQ(lines[26], "       A      B      C      D      E      F      G      H");
  EXPECT_EQ(lines[28], "  ");
  EXPECT_EQ(glyph_style(fragments, 0, 0), "class:piece-style-light class:black");
  EXPECT_EQ(glyph_style(fragments, 1, 0), "class:piece-style-dark class:black");
  EXPECT_EQ(glyph_style(fragments, 0, 7), "class:piece-style-dark class:white");
  EXPECT_EQ(glyph_style(fragments, 4, 4), "class:piece-style-light");
  // The rows above and below a glyph share the tile's style, without the piece colour.
  EXPECT_EQ(fragments.at(1 + 1).style, "class:piece-style-light");
}

TEST_F(ChessBoardScreen, ClickOnAPieceThenOnItsTargetAsksForTheMove) {
  click(board, 4, 6);
  EXPECT_EQ(board.piece_pos(), (BoardCell{4, 6}));
  EXPECT_EQ(glyph_style(board.get_board(), 4, 6), "class:piece-style-click class:white");
  EXPECT_FALSE(engine->work_on_request());
  click(board, 4, 4);
  EXPECT_EQ(board.piece_pos(), NO_CELL);
  ASSERT_TRUE(engine->work_on_request());
  EXPECT_EQ(engine->history().at(1), chess_engine::Position::initial().move({85, 65}));
  // The engine's answer shows on its two tiles.
  const auto fragments = board.get_board();
  int opponent = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) opponent += glyph_style(fragments, x, y).find("opponent") != std::string::npos;
  EXPECT_EQ(opponent, 2);
}

TEST_F(ChessBoardScreen, DraggingAPieceAsksForTheMove) {
  board.mouse_handler(at_tile(MouseEventType::Down, 4, 6));
  board.mouse_handler(at_tile(MouseEventType::Drag, 4, 6));
  EXPECT_EQ(board.piece_style(), "class:piece-style-click");
  board.mouse_handler(at_tile(MouseEventType::Drag, 4, 5));
  EXPECT_EQ(board.piece_style(), "class:piece-style-drag");
  EXPECT_EQ(glyph_style(board.get_board(), 4, 5), "class:piece-style-drag");
  board.mouse_handler(at_tile(MouseEventType::Drag, 4, 4));
  board.mouse_handler(at_tile(MouseEventType::Up, 4, 4));
  ASSERT_TRUE(engine->work_on_request());
  EXPECT_EQ(engine->history().at(1), chess_engine::Position::initial().move({85, 65}));
}

TEST_F(ChessBoardScreen, SecondClickOnTheSameTileCancels) {
  click(board, 4, 6);
  click(board, 4, 6);
  EXPECT_EQ(board.piece_pos(), NO_CELL);
  EXPECT_FALSE(engine->work_on_request());
  // The next click starts a new selection rather than completing the cancelled one.
  click(board, 4, 4);
  EXPECT_FALSE(engine->work_on_request());
}

TEST_F(ChessBoardScreen, CellsOffTheBoard) {
  // The rank label column is file -1, the blank first row is rank row -1.
  board.mouse_handler({MouseEventType::Down, tui::MouseButton::Left, 2, 5, tui::NoMod});
  EXPECT_EQ(board.piece_pos(), (BoardCell{-1, 1}));
  board.mouse_handler({MouseEventType::Up, tui::MouseButton::Left, 2, 5, tui::NoMod});
  board.mouse_handler({MouseEventType::Down, tui::MouseButton::Left, 40, 0, tui::NoMod});
  EXPECT_EQ(board.piece_pos(), (BoardCell{5, -1}));
  board.mouse_handler({MouseEventType::Up, tui::MouseButton::Left, 40, 0, tui::NoMod});
  click(board, 4, 6);
  click(board, 4, 4);  // completes e2-e4; the clicks before never named a whole square pair
  ASSERT_TRUE(engine->work_on_request());
  EXPECT_EQ(engine->history().size(), 3u);
  // A drag released on the rank labels asks for a move the game thread refuses.
  board.mouse_handler(at_tile(MouseEventType::Down, 3, 6));
  board.mouse_handler({MouseEventType::Drag, tui::MouseButton::Left, 1, 1 + 3 * 4 + 1, tui::NoMod});
  board.mouse_handler({MouseEventType::Up, tui::MouseButton::Left, 1, 1 + 3 * 4 + 1, tui::NoMod});
  ASSERT_TRUE(engine->work_on_request());
  EXPECT_EQ(engine->history().size(), 3u);
}

chess_engine::Position position_of(const std::vector<std::string>& ranks) {
  std::string text = "         \n         \n";
  for (const auto& rank : ranks) text += " " + rank + "\n";
  text += "         \n         \n";
  return chess_engine::Position(text, 0, {false, false}, {false, false}, 0, 0);
}

TEST(ChessResult, TakingTheKingWinsAndTheBoardStopsListening) {
  auto engine = std::make_shared<ChessEngineThread>(position_of(
      {"...k....", "........", "........", "........", "........", "........", "........", "...QK..."}));
  ChessBoard board(engine);
  click(board, 3, 7);
  click(board, 3, 0);
  ASSERT_TRUE(engine->work_on_request());
  const auto lines = lines_of(board.get_board());
  EXPECT_EQ(lines.back(), "  You won");
  EXPECT_TRUE(board.game_over());
  board.mouse_handler(at_tile(MouseEventType::Down, 4, 7));
  EXPECT_EQ(board.piece_pos(), NO_CELL);
}

TEST(ChessResult, LeavingTheKingToBeTakenLoses) {
  // The black queen on b2 attacks the king on a1; the user plays h2-h3 anyway.
  auto engine = std::make_shared<ChessEngineThread>(position_of(
      {"k.......", "........", "........", "........", "........", "........", ".q.....P", "K......."}));
  engine->set_easy_mode(true);
  ChessBoard board(engine);
  click(board, 7, 6);
  click(board, 7, 5);
  ASSERT_TRUE(engine->work_on_request());
  EXPECT_EQ(lines_of(board.get_board()).back(), "  You lost");
  EXPECT_TRUE(board.game_over());
}

TEST(ChessResult, StalemateIsADrawAndTheBoardStopsListening) {
  auto engine = std::make_shared<ChessEngineThread>(position_of(
      {"k.......", "........", "...Q....", "........", "........", "........", "........", ".......K"}));
  ChessBoard board(engine);
  click(board, 3, 2);
  click(board, 1, 2);
  ASSERT_TRUE(engine->work_on_request());
  EXPECT_EQ(lines_of(board.get_board()).back(), "  Draw");
  EXPECT_TRUE(board.game_over());
}

TEST(ChessThinking, ClicksWhileTheEngineThinksAreIgnored) {
  auto engine = std::make_shared<ChessEngineThread>();
  ChessBoard board(engine);
  engine->start();
  click(board, 4, 6);
  click(board, 4, 4);
  const auto deadline = std::chrono::steady_clock::now() + test_support::DEADLINE;
  while (!engine->view().move_in_progress && engine->view().moves_played < 2 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The engine searches for a second; the click falls into that time.
  ASSERT_TRUE(engine->view().move_in_progress);
  board.mouse_handler(at_tile(MouseEventType::Down, 3, 6));
  EXPECT_EQ(board.piece_pos(), NO_CELL);
  board.mouse_handler(at_tile(MouseEventType::Up, 3, 6));
  EXPECT_EQ(board.piece_pos(), NO_CELL);
}

TEST(ChessHintsPanel, CheckBoxAndHintsOnlyInEasyMode) {
  auto engine = std::make_shared<ChessEngineThread>();
  ChessHints hints(engine);
  EXPECT_EQ(lines_of(hints.get_hints()), (std::vector<std::string>{" ", "", ""}));
  engine->set_easy_mode(true);
  auto fragments = hints.get_hints();
  ASSERT_EQ(lines_of(fragments).at(1), " [ ] Show Hints  ");
  const auto& box = fragments.at(1);
  EXPECT_EQ(box.style, "class:statusbar-item");
  box.mouse_handler({MouseEventType::Down, tui::MouseButton::Left, 20, 1, tui::NoMod});
  EXPECT_FALSE(hints.show());
  box.mouse_handler({MouseEventType::Up, tui::MouseButton::Left, 3, 1, tui::NoMod});
  EXPECT_FALSE(hints.show());
  box.mouse_handler({MouseEventType::Down, tui::MouseButton::Left, 3, 1, tui::NoMod});
  EXPECT_TRUE(hints.show());
  const auto lines = lines_of(hints.get_hints());
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[1], " [x] Show Hints  ");
  EXPECT_EQ(lines[3], "1. E2 -> E3");
  EXPECT_EQ(lines[8], "6. G5 -> F7");
  // Switching easy mode off hides everything; back on, the hints are still chosen.
  engine->set_easy_mode(false);
  EXPECT_EQ(lines_of(hints.get_hints()).size(), 3u);
  engine->set_easy_mode(true);
  EXPECT_EQ(lines_of(hints.get_hints()).size(), 10u);
}

}  // namespace
}  // namespace plok::chess

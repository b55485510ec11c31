// The game thread: checking and playing the user's move, the engine's answer, what the screen
// reads while the engine thinks, and the results.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "extras/chess/chess_engine_thread.h"
#include "test_deadline.h"

namespace plok::chess {
namespace {

using chess_engine::Position;

constexpr BoardCell E2{4, 6}, E4{4, 4}, G1{6, 7}, F3{5, 5}, B1{1, 7}, C3{2, 5}, D3{3, 5};

TEST(BoardRows, EightRowsOfEightRankEightFirst) {
  const auto rows = board_rows(Position::initial());
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0], "rnbqkbnr");
  EXPECT_EQ(rows[6], "PPPPPPPP");
  EXPECT_EQ(rows[7][4], 'K');
  EXPECT_EQ(board_rows(Position::initial().rotate())[0], "rnbkqbnr");  // the user's pieces, seen from the other side
  EXPECT_EQ(board_rows(Position::initial().rotate())[7], "RNBKQBNR");
}

TEST(ChessEngineThread, UserMoveAndEasyAnswer) {
  ChessEngineThread game;
  game.set_easy_mode(true);
  game.request_move_in_background(E2, E4);
  game.request_move_in_background(G1, F3);  // ignored: one is waiting
  ASSERT_TRUE(game.work_on_request());
  EXPECT_FALSE(game.work_on_request());
  const auto hist = game.history();
  ASSERT_EQ(hist.size(), 3u);
  EXPECT_EQ(hist[1], hist[0].move({85, 65}));
  const GameView view = game.view();
  EXPECT_FALSE(view.print_rotated);
  EXPECT_FALSE(view.win);
  EXPECT_EQ(view.moves_played, 2u);
  EXPECT_EQ(board_rows(view.last)[4][4], 'P');
  // The engine's move, in cells of the user's view: a black piece left one and stands on the other.
  ASSERT_EQ(view.opponent_move.size(), 2u);
  const auto rows = board_rows(view.last);
  int emptied = 0, taken = 0;
  for (const BoardCell cell : view.opponent_move) {
    const char c = rows[static_cast<std::size_t>(cell.y)][static_cast<std::size_t>(cell.x)];
    emptied += c == '.';
    taken += chess_engine::is_lower(c);
  }
  EXPECT_EQ(emptied, 1);
  EXPECT_EQ(taken, 1);
}

TEST(ChessEngineThread, RejectedRequestsChangeNothing) {
  const std::pair<BoardCell, BoardCell> rejected[] = {
      {B1, D3},              // a knight moved like a bishop
      {E2, {4, 3}},          // three squares
      {{-1, 6}, E4},         // from the rank labels
      {E2, {8, 4}},          // past the h file
      {E2, {4, -1}},         // the blank row above the board
      {E2, {4, 8}},          // the file letters
      {{4, 1}, {4, 3}},      // a black pawn
  };
  for (const auto& [from, to] : rejected) {
    ChessEngineThread game;
    game.set_easy_mode(true);
    game.request_move_in_background(from, to);
    ASSERT_TRUE(game.work_on_request());
    const GameView view = game.view();
    EXPECT_EQ(view.moves_played, 0u) << from.x << "," << from.y << " -> " << to.x << "," << to.y;
    EXPECT_TRUE(view.opponent_move.empty());
    EXPECT_FALSE(view.print_rotated);
    // The request is gone: a new one is taken.
    game.request_move_in_background(B1, C3);
    ASSERT_TRUE(game.work_on_request());
    EXPECT_EQ(game.view().moves_played, 2u);
  }
}

TEST(ChessEngineThread, MoveFormatNeedsTwoNamesAndAGeneratedMove) {
  ChessEngineThread game;
  EXPECT_EQ(game.parse_legal_move("e2e4"), (chess_engine::Move{85, 65}));
  EXPECT_EQ(game.parse_legal_move("g1f3"), (chess_engine::Move{97, 76}));
  EXPECT_EQ(game.parse_legal_move("e2e5"), std::nullopt);
  EXPECT_EQ(game.parse_legal_move("e2"), std::nullopt);
  EXPECT_EQ(game.parse_legal_move("exe4"), std::nullopt);
  EXPECT_EQ(game.parse_legal_move("a9a8"), std::nullopt);
}

// Ranks 8 to 1 in the frame; the user (upper case) to move.
Position position_of(const std::vector<std::string>& ranks) {
  std::string board = "         \n         \n";
  for (const auto& rank : ranks) board += " " + rank + "\n";
  board += "         \n         \n";
  return Position(board, 0, {false, false}, {false, false}, 0, 0);
}

TEST(ChessEngineThread, TakingTheKingWins) {
  ChessEngineThread game(position_of({"...k....", "........", "........", "........", "........", "........",
                                 "........", "...QK..."}));
  game.request_move_in_background({3, 7}, {3, 0});
  ASSERT_TRUE(game.work_on_request());
  const GameView view = game.view();
  EXPECT_TRUE(view.win);
  EXPECT_EQ(view.moves_played, 1u);
  EXPECT_TRUE(view.print_rotated);  // the engine never answered
  EXPECT_LE(view.last.score(), -chess_engine::MATE_LOWER);
}

TEST(ChessEngineThread, AnEngineWithoutAnyMoveLosesInsteadOfHanging) {
  // Nothing of the engine's side is left on the board.
  ChessEngineThread game(position_of({"........", "........", "........", "........", "........", "........",
                                 "....P...", "....K..."}));
  game.request_move_in_background(E2, E4);
  ASSERT_TRUE(game.work_on_request());
  const GameView view = game.view();
  EXPECT_TRUE(view.win);
  EXPECT_EQ(view.moves_played, 1u);
}

TEST(ChessEngineThread, StalematingTheEngineIsADraw) {
  // The queen's move from d6 to b6 leaves the king on a8 without a move, not in check.
  ChessEngineThread game(position_of({"k.......", "........", "...Q....", "........", "........", "........",
                                 "........", ".......K"}));
  game.request_move_in_background({3, 2}, {1, 2});
  ASSERT_TRUE(game.work_on_request());
  const GameView view = game.view();
  EXPECT_TRUE(view.draw);
  EXPECT_FALSE(view.win);
  EXPECT_EQ(view.moves_played, 1u);  // the engine has nothing to answer
}

std::vector<Position> easy_game() {
  ChessEngineThread game;
  game.set_easy_mode(true);
  for (const auto& [from, to] : {std::pair{E2, E4}, std::pair{G1, F3}, std::pair{B1, C3}}) {
    game.request_move_in_background(from, to);
    game.work_on_request();
  }
  return game.history();
}

TEST(ChessEngineThread, EasyModeAnswersTheSameGameTheSameWay) {
  const auto first = easy_game();
  EXPECT_EQ(first.size(), 7u);
  EXPECT_EQ(easy_game(), first);
}

// On its own thread with the full second: while the engine thinks the screen sees the user's
// move turned back for drawing; then the answer, with the flags cleared.
TEST(ChessEngineThread, ThinksInTheBackgroundAndPublishesEachPositionWithItsOrientation) {
  ChessEngineThread game;
  game.start();
  game.request_move_in_background(E2, E4);
  const auto deadline = std::chrono::steady_clock::now() + test_support::DEADLINE;
  bool saw_thinking = false;
  GameView view = game.view();
  while (std::chrono::steady_clock::now() < deadline) {
    view = game.view();
    if (view.moves_played == 1) {
      saw_thinking = true;
      EXPECT_TRUE(view.print_rotated);
      EXPECT_EQ(board_rows(view.last.rotate())[4][4], 'P');
      EXPECT_TRUE(view.opponent_move.empty());
    }
    if (view.moves_played == 2 && !view.move_in_progress) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(view.moves_played, 2u);
  EXPECT_TRUE(saw_thinking);
  EXPECT_FALSE(view.print_rotated);
  EXPECT_EQ(view.opponent_move.size(), 2u);
  // Requests are taken again afterwards.
  game.set_easy_mode(true);
  game.request_move_in_background(G1, F3);
  while (std::chrono::steady_clock::now() < deadline && game.view().moves_played < 4) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(game.view().moves_played, 4u);
}

}  // namespace
}  // namespace plok::chess

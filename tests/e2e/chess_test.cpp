// The chess game behind the file name chess.py: the board, moves made with the mouse and the
// engine's answer, a refused move, the same file named another way, and Esc.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "key_codes.h"
#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

using namespace key_codes;

constexpr TermSize SIZE{36, 100};
const std::string PAWN = "\u265F";
const std::string KNIGHT = "\u265E";

// The screen cell of a board square's glyph: the board starts one row below the status row,
// after a blank row; tiles are 7 columns by 3 rows after 4 columns of rank labels.
int glyph_row(int y) { return 1 + 1 + 3 * y + 1; }
int glyph_col(int x) { return 4 + 7 * x + 3; }

std::string press(int row, int col) { return "\x1b[<0;" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + "M"; }
std::string release(int row, int col) {
  return "\x1b[<0;" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + "m";
}
// Movement with the left button held.
std::string drag_to(int row, int col) {
  return "\x1b[<32;" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + "M";
}
std::string click_square(int x, int y) { return press(glyph_row(y), glyph_col(x)) + release(glyph_row(y), glyph_col(x)); }

bool shows(const VirtualScreen& screen, int x, int y, const std::string& glyph) {
  return screen.cell_at(glyph_row(y), glyph_col(x)).text == glyph;
}

// Tiles whose background is neither of the two board colours.
int highlighted_tiles(const VirtualScreen& screen, const Color& dark, const Color& light) {
  int count = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const Color bg = screen.cell_at(glyph_row(y), glyph_col(x) - 2).bg;
      count += bg != dark && bg != light;
    }
  }
  return count;
}

class Chess : public ::testing::Test {
 protected:
  void open(const std::string& path) {
    sandbox_.write_file("chess.py", "print('not a game')\n");
    session_.emplace(sandbox_.plok({path}), SIZE);
  }
  void open_game() {
    open("chess.py");
    ASSERT_TRUE(session_->wait_for([](const VirtualScreen& s) { return shows(s, 4, 7, "\u265A"); }))
        << session_->report();
  }
  const VirtualScreen& screen() const { return session_->screen(); }

  Sandbox sandbox_;
  std::optional<PtySession> session_;
};

TEST_F(Chess, TheFileNameAloneOpensTheBoard) {
  open_game();
  const auto& s = screen();
  EXPECT_NE(s.text_at(0).find(" chess.py"), std::string::npos) << s.dump();
  EXPECT_NE(s.text_at(0).find("[ ] Easy mode    Close [x] "), std::string::npos) << s.dump();
  EXPECT_TRUE(s.row_containing(" Esc = Exit | Mouse click/drag = Move piece")) << s.dump();
  // Rank labels, the back ranks, and the file letters under the middle of each tile.
  EXPECT_EQ(s.text_at(glyph_row(0)).substr(0, 10), " 8     \u265C");  // a rook: 3 bytes
  EXPECT_EQ(s.text_at(glyph_row(7)).substr(0, 4), " 1  ");
  for (int x = 0; x < 8; ++x) {
    EXPECT_TRUE(shows(s, x, 1, PAWN)) << x << "\n" << s.dump();
    EXPECT_TRUE(shows(s, x, 6, PAWN)) << x << "\n" << s.dump();
    EXPECT_TRUE(shows(s, x, 4, " ")) << x << "\n" << s.dump();
  }
  const int letters = glyph_row(7) + 3;
  for (int x = 0; x < 8; ++x) EXPECT_EQ(s.cell_at(letters, glyph_col(x)).text, std::string(1, 'A' + x)) << s.dump();
  // White pieces and black pieces differ in colour; so do the two kinds of square.
  EXPECT_NE(s.cell_at(glyph_row(7), glyph_col(0)).fg, s.cell_at(glyph_row(0), glyph_col(0)).fg);
  EXPECT_NE(s.cell_at(glyph_row(7), glyph_col(0)).bg, s.cell_at(glyph_row(7), glyph_col(1)).bg);
  EXPECT_FALSE(s.row_containing("not a game")) << s.dump();
}

TEST_F(Chess, ClickingAPawnAndItsTargetMovesItAndTheEngineAnswers) {
  open_game();
  const Color dark = screen().cell_at(glyph_row(7), glyph_col(0)).bg;   // a1
  const Color light = screen().cell_at(glyph_row(7), glyph_col(1)).bg;  // b1
  session_->type(click_square(4, 6));
  // The selected tile shows the click colour.
  ASSERT_TRUE(session_->wait_for([&](const VirtualScreen& s) { return highlighted_tiles(s, dark, light) == 1; }))
      << session_->report();
  session_->type(click_square(4, 4));
  ASSERT_TRUE(session_->wait_for([&](const VirtualScreen& s) {
    return shows(s, 4, 4, PAWN) && shows(s, 4, 6, " ") && highlighted_tiles(s, dark, light) == 2;
  })) << session_->report();
  // The engine's move: one black piece left its square in the top two ranks.
  int black_home = 0;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) black_home += !shows(screen(), x, y, " ");
  EXPECT_EQ(black_home, 15) << screen().dump();
}

TEST_F(Chess, DraggingAPieceMovesIt) {
  open_game();
  session_->type(press(glyph_row(7), glyph_col(6)) + drag_to(glyph_row(6), glyph_col(6)) +
                 drag_to(glyph_row(5), glyph_col(5)) + release(glyph_row(5), glyph_col(5)));
  ASSERT_TRUE(session_->wait_for([](const VirtualScreen& s) { return shows(s, 5, 5, KNIGHT) && shows(s, 6, 7, " "); }))
      << session_->report();
}

TEST_F(Chess, AKnightMovedLikeABishopStaysWhereItIs) {
  open_game();
  session_->type(click_square(1, 7));
  session_->type(click_square(3, 5));
  // The refused request leaves nothing to see; a legal move afterwards shows that it was
  // handled. A move clicked while the refused one still waits is dropped, so click again then.
  bool moved = false;
  for (int attempt = 0; attempt < 20 && !moved; ++attempt) {
    session_->type(click_square(6, 7) + click_square(5, 5));
    moved = session_->wait_for([](const VirtualScreen& s) { return shows(s, 5, 5, KNIGHT); }, 500ms);
  }
  ASSERT_TRUE(moved) << session_->report();
  EXPECT_TRUE(shows(screen(), 1, 7, KNIGHT)) << screen().dump();
  EXPECT_TRUE(shows(screen(), 3, 5, " ")) << screen().dump();
}

TEST_F(Chess, APathWithADirectoryEditsTheFileAsText) {
  open("./chess.py");
  ASSERT_TRUE(session_->wait_for_text("print('not a game')")) << session_->report();
  EXPECT_FALSE(screen().row_containing("Easy mode")) << screen().dump();
}

TEST_F(Chess, EscEndsTheGameWithStatusZero) {
  open_game();
  session_->type(ESCAPE);
  const auto status = session_->wait_exit();
  ASSERT_TRUE(status) << session_->report();
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0}));
}

// The user's pawn shows on e4 as soon as the engine starts thinking about its answer.
TEST_F(Chess, EscWhileTheEngineThinksEndsTheProgram) {
  open_game();
  session_->type(click_square(4, 6) + click_square(4, 4));
  ASSERT_TRUE(session_->wait_for([](const VirtualScreen& s) { return shows(s, 4, 4, PAWN); })) << session_->report();
  session_->type(ESCAPE);
  const auto status = session_->wait_exit();
  ASSERT_TRUE(status) << session_->report();
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0}));
}

TEST_F(Chess, KeysOtherThanEscLeaveTheGameAlone) {
  open_game();
  // Letters, Enter, Tab, arrows, Backspace, F7, Ctrl+F, Ctrl+Z and Ctrl+S reach the hidden editor's tables.
  session_->type("abc\r\t\x1b[A\x1b[D\x7f\x1b[18~\x06\x1a\x13");
  session_->type(click_square(4, 6));
  session_->type(click_square(4, 4));
  ASSERT_TRUE(session_->wait_for([](const VirtualScreen& s) { return shows(s, 4, 4, PAWN); })) << session_->report();
  EXPECT_TRUE(shows(screen(), 4, 7, "\u265A")) << screen().dump();
  session_->type(ESCAPE);
  const auto status = session_->wait_exit();
  ASSERT_TRUE(status) << session_->report();
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0}));
  std::ifstream file(sandbox_.work() / "chess.py");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "print('not a game')\n");
}

TEST_F(Chess, EasyModeShowsTheHintsAndCloseEndsTheGame) {
  open_game();
  const auto easy = screen().column_of(0, "[ ] Easy mode");
  ASSERT_TRUE(easy) << screen().dump();
  session_->type(press(0, *easy + 1) + release(0, *easy + 1));
  ASSERT_TRUE(session_->wait_for_text("[x] Easy mode")) << session_->report();
  ASSERT_TRUE(session_->wait_for_text(" [ ] Show Hints ")) << session_->report();
  const int box_row = *screen().row_containing(" [ ] Show Hints ");
  session_->type(press(box_row, *screen().column_of(box_row, "[ ] Show Hints")));
  ASSERT_TRUE(session_->wait_for_text("6. G5 -> F7")) << session_->report();
  EXPECT_TRUE(screen().row_containing("1. E2 -> E3")) << screen().dump();
  const auto close = screen().column_of(0, "Close [x]");
  ASSERT_TRUE(close) << screen().dump();
  session_->type(press(0, *close) + release(0, *close));
  const auto status = session_->wait_exit();
  ASSERT_TRUE(status) << session_->report();
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0}));
}

}  // namespace
}  // namespace e2e

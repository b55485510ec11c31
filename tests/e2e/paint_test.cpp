// The paint screen in a real terminal: drawing with the mouse, modes and colours, typing,
// undo on the wheel, saving and exporting, and the files it refuses or cannot write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "key_codes.h"
#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

using namespace key_codes;

namespace fs = std::filesystem;

// Wide enough for all six mode buttons beside the close button.
constexpr TermSize SIZE{24, 120};
// On the 24-row screen the board takes screen rows 6 to 22, which is 17 rows, and row 23 is left
// for the help line.
constexpr int BOARD_TOP = 6;  // the tool bar's rows come first
// start() takes the appearance of this line as the sign that the paint screen is up and ready for
// input.
constexpr const char* HELP = " Esc = Exit | Ctrl+S = Save | Ctrl+A = Export to ASCII | Scroll = Undo";
constexpr const char* EXPORT = CTRL_A;

// Builds one SGR mouse report. The arguments are 0-based with the row first, while the report is
// 1-based with the column first, so press(7, 10) becomes "\x1b[<0;11;8M". A final 'M' means press
// or motion, 'm' means release.
std::string mouse(int code, int row, int col, char final) {
  return "\x1b[<" + std::to_string(code) + ";" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + final;
}
std::string press(int row, int col) { return mouse(0, row, col, 'M'); }
std::string release(int row, int col) { return mouse(0, row, col, 'm'); }
// 32 is the motion flag added to button 0, so the program sees the left button held while the
// pointer moves.
std::string drag(int row, int col) { return mouse(32, row, col, 'M'); }
std::string click(int row, int col) { return press(row, col) + release(row, col); }
// Wheel steps are reported as presses of button 64 and have no release.
std::string wheel_up(int row, int col) { return mouse(64, row, col, 'M'); }

// A file that does not exist reads as "", the same as an empty one. That lets the waits below poll
// a path before the program has created it.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class Paint : public ::testing::Test {
 protected:
  void start(const std::string& name) { start(sandbox_.plok({name})); }
  // emplace() destroys an earlier session first, so one test can start the program several times.
  // A failed ASSERT here only returns from this function, which is why the tests wrap the call in
  // ASSERT_NO_FATAL_FAILURE.
  void start(const Command& command) {
    session_.emplace(command, SIZE);
    ASSERT_TRUE(session_->wait_for_text(HELP)) << session_->report();
  }
  const VirtualScreen& screen() const { return session_->screen(); }
  // Board cells are screen cells below the tool bar.
  Cell board_cell(int x, int y) const { return screen().cell_at(BOARD_TOP + y, x); }
  // The background of an untouched board, sampled near the right edge at a cell where none of
  // these tests draws. A test that inks column 118 of board row 15 would break every inked()
  // check.
  Color paper() const { return board_cell(118, 15).bg; }
  // Looks at the background alone. Typed characters and line glyphs are checked through
  // board_row_starts() instead.
  bool inked(int x, int y) const { return board_cell(x, y).bg != paper(); }
  // Cells are {x, y} pairs in board coordinates. All of them must be inked in the same look at the
  // screen, not one after the other.
  bool wait_inked(std::initializer_list<std::pair<int, int>> cells) {
    return session_->wait_for([&](const VirtualScreen&) {
      for (const auto& [x, y] : cells) {
        if (!inked(x, y)) return false;
      }
      return true;
    });
  }
  bool board_row_starts(int y, const std::string& text) {
    return session_->wait_for([&](const VirtualScreen& s) { return s.text_at(BOARD_TOP + y).starts_with(text); });
  }
  // Clicks the mode button with this label and waits for its mark.
  void choose_mode(const std::string& label) {
    // The mode buttons stand on screen row 2. The column is looked up by label, so the tests do
    // not depend on the widths of the buttons before it.
    const auto col = screen().column_of(2, label);
    ASSERT_TRUE(col) << screen().dump();
    session_->type(click(2, *col));
    ASSERT_TRUE(session_->wait_for_text("[x] " + label)) << session_->report();
  }
  // The swatches follow the palette: BLACK, GRAY, WHITE, BROWN, RED, ...; four columns each.
  void choose_colour(int index) { session_->type(click(4, 4 * index + 1)); }

  Sandbox sandbox_;
  // Declared after sandbox_ and so destroyed before it: a child that still runs is killed before
  // its working directory goes away.
  std::optional<PtySession> session_;
};

TEST_F(Paint, NewBoardDrawsBlocksAndStrokesWithoutGapsAndLeavesWithoutSaving) {
  ASSERT_NO_FATAL_FAILURE(start("pic.paint"));
  EXPECT_TRUE(screen().text_at(0).starts_with(" pic.paint ")) << screen().dump();
  EXPECT_TRUE(session_->wait_for_text("[x] Draw Block")) << session_->report();
  EXPECT_TRUE(session_->wait_for_text("Close [x]")) << session_->report();
  // Screen row 6 + 17 = 23 is the last one; finding " Esc " at its start shows that the board
  // above has exactly 17 rows.
  EXPECT_EQ(screen().text_at(BOARD_TOP + 17).substr(0, 5), std::string(HELP).substr(0, 5)) << "17 board rows";

  // A block is two columns wide and starts at an even column, so a click at column 7 inks columns
  // 6 and 7, and 8 stays clear.
  session_->type(click(BOARD_TOP + 1, 7));
  ASSERT_TRUE(wait_inked({{6, 1}, {7, 1}})) << session_->report();
  EXPECT_FALSE(inked(8, 1));

  // One motion report jumps four columns and two rows. Row 6 gets no report of its own, so its
  // inked cells at 11 and 12 show that the program fills in the path between two reports.
  session_->type(press(BOARD_TOP + 5, 10) + drag(BOARD_TOP + 7, 14) + release(BOARD_TOP + 7, 14));
  ASSERT_TRUE(wait_inked({{10, 5}, {11, 5}, {11, 6}, {12, 6}, {13, 7}, {14, 7}, {15, 7}})) << session_->report();
  EXPECT_FALSE(inked(14, 6));

  session_->type(ESCAPE);
  EXPECT_EQ(session_->wait_exit(), exited_with(0));
  EXPECT_FALSE(fs::exists(sandbox_.work() / "pic.paint"));
}

TEST_F(Paint, ModeColourAndTextWithTheMouseThenTheWheelUndoes) {
  ASSERT_NO_FATAL_FAILURE(start("pic.paint"));
  ASSERT_NO_FATAL_FAILURE(choose_mode("Text"));
  EXPECT_TRUE(session_->wait_for_text("[ ] Draw Block")) << session_->report();
  // Index 4 clicks column 4 * 4 + 1 = 17 of screen row 4, inside the fifth swatch. No wait is
  // needed, because the terminal delivers the later input after this click.
  choose_colour(4);  // RED
  session_->type("x");  // no cursor yet: nothing
  session_->type(click(BOARD_TOP + 2, 3));
  session_->type("Hi!");
  ASSERT_TRUE(board_row_starts(2, "   Hi!")) << session_->report();
  // Kept for the end of the test, where the background of a black block is compared with this text
  // colour.
  const Color red_text = board_cell(3, 2).fg;
  EXPECT_NE(red_text, board_cell(3, 2).bg);

  session_->type(wheel_up(BOARD_TOP + 8, 8));
  // The trailing space matters: "   Hi" alone would also match the row before the undo.
  ASSERT_TRUE(board_row_starts(2, "   Hi ")) << "one character undone\n" << session_->report();

  // A pasted text goes down from the column where it started.
  session_->type(click(BOARD_TOP + 4, 5) + "\x1b[200~ab\r\ncd\x1b[201~");
  ASSERT_TRUE(board_row_starts(4, "     ab")) << session_->report();
  // CR and LF each count as a line break, so the paste that starts on row 4 continues on row 6,
  // again at column 5.
  ASSERT_TRUE(board_row_starts(6, "     cd")) << "CR LF moves down two rows\n" << session_->report();

  ASSERT_NO_FATAL_FAILURE(choose_mode("Draw Block"));
  choose_colour(0);  // BLACK
  session_->type(click(BOARD_TOP + 9, 20));
  ASSERT_TRUE(wait_inked({{20, 9}, {21, 9}})) << session_->report();
  EXPECT_NE(board_cell(20, 9).bg, red_text) << "drawn in black, not red";

  const auto close = screen().column_of(0, "Close");
  ASSERT_TRUE(close);
  // The board has unsaved changes here, yet the close button ends the program at once with status
  // 0, as Esc does in the test above.
  session_->type(click(0, *close));
  EXPECT_EQ(session_->wait_exit(), exited_with(0));
}

TEST_F(Paint, SaveAndExportWriteFilesThatOpenAgain) {
  ASSERT_NO_FATAL_FAILURE(start("pic.paint"));
  session_->type(click(BOARD_TOP + 0, 0));
  ASSERT_TRUE(wait_inked({{0, 0}, {1, 0}})) << session_->report();
  ASSERT_NO_FATAL_FAILURE(choose_mode("Text"));
  session_->type(click(BOARD_TOP + 1, 2) + "ok");
  ASSERT_TRUE(board_row_starts(1, "  ok")) << session_->report();

  const fs::path saved = sandbox_.work() / "pic.paint";
  session_->type(SAVE);
  // "BZh9" is the header of a bzip2 stream with the largest block size. Polling the file inside
  // wait_for() also keeps reading the program's output, so the child cannot stall on a full
  // terminal buffer.
  ASSERT_TRUE(session_->wait_for([&](const VirtualScreen&) { return read_file(saved).starts_with("BZh9"); }))
      << session_->report();
  session_->type(EXPORT);
  const fs::path text = sandbox_.work() / "pic.paint.txt";
  // The export is as wide as the drawing: "ok" ends in column 3, so the row of two blocks is
  // padded with two spaces to four columns. Comparing the whole content makes the wait last until
  // the file is complete.
  ASSERT_TRUE(session_->wait_for([&](const VirtualScreen&) { return read_file(text) == "██  \n  ok\n"; }))
      << read_file(text);
  session_->type(ESCAPE);
  ASSERT_EQ(session_->wait_exit(), exited_with(0));

  // The saved board comes back as it was drawn.
  ASSERT_NO_FATAL_FAILURE(start("pic.paint"));
  EXPECT_TRUE(wait_inked({{0, 0}, {1, 0}})) << session_->report();
  EXPECT_TRUE(board_row_starts(1, "  ok")) << session_->report();
  session_->type(ESCAPE);
  ASSERT_EQ(session_->wait_exit(), exited_with(0));

  // The exported text imports as a board that saves to the ".paint" file again.
  ASSERT_NO_FATAL_FAILURE(start("pic.paint.txt"));
  // The space after the name tells this title from " pic.paint.txt", so the import must have
  // dropped the ".txt".
  EXPECT_TRUE(screen().text_at(0).starts_with(" pic.paint ")) << screen().dump();
  EXPECT_TRUE(board_row_starts(1, "  ok")) << session_->report();
  // inked() looks at backgrounds, so this shows that the exported "██" came back as drawn blocks
  // and not as typed characters.
  EXPECT_TRUE(wait_inked({{0, 0}, {1, 0}})) << session_->report();
  session_->type(ESCAPE);
  EXPECT_EQ(session_->wait_exit(), exited_with(0));
}

TEST_F(Paint, ALineReleasedOnTheHelpLineIsDrawnAndStays) {
  ASSERT_NO_FATAL_FAILURE(start("pic.paint"));
  ASSERT_NO_FATAL_FAILURE(choose_mode("Draw Line"));
  // Screen row 23 corresponds to board row 17, one past the last board row, 16.
  const int help_row = SIZE.rows - 1;
  // The drag to column 12 is the last report inside the board. The line must keep that end:
  // columns 4 to 12, nine glyphs on board row 3.
  session_->type(press(BOARD_TOP + 3, 4) + drag(BOARD_TOP + 3, 12) + drag(help_row, 12) + release(help_row, 12));
  ASSERT_TRUE(board_row_starts(3, "    ─────────")) << session_->report();
  // The next press used to drop a preview that was never drawn; the mode change after it shows
  // that the press has been handled.
  session_->type(click(BOARD_TOP + 10, 30));
  ASSERT_NO_FATAL_FAILURE(choose_mode("Draw Block"));
  EXPECT_TRUE(screen().text_at(BOARD_TOP + 3).starts_with("    ─────────  ")) << session_->report();
  session_->type(ESCAPE);
  ASSERT_EQ(session_->wait_exit(), exited_with(0));
}

TEST_F(Paint, DamagedFilesAreRefusedBeforeTheScreenStarts) {
  sandbox_.write_file("bad.paint", "BZh9 this is not a board");
  // 0xC3 opens a two-byte UTF-8 sequence and "(" cannot continue it, so the second line is not
  // valid UTF-8.
  sandbox_.write_file("bad.paint.txt", "ok\n\xC3(\n");
  // 20 KB that describe a grid of 10000 x 10001 cells.
  sandbox_.write_file("huge.paint.txt", std::string(10000, 'x') + "\n" + std::string(10000, '\n'));
  for (const std::string name : {"bad.paint", "bad.paint.txt", "huge.paint.txt"}) {
    // start() does not fit here, since it waits for a help line that a refused file never brings
    // up.
    PtySession session(sandbox_.plok({name}), SIZE);
    EXPECT_EQ(session.wait_exit(), exited_with(1)) << name;
    EXPECT_NE(session.output().find("Cannot open paint file '" + name + "': "), std::string::npos)
        << session.output();
    // This sequence switches to the alternate screen. It is searched for in the raw output because
    // the rendered screen would not show it.
    EXPECT_EQ(session.output().find("\x1b[?1049h"), std::string::npos) << name << ": the screen started";
  }
  EXPECT_EQ(read_file(sandbox_.work() / "bad.paint"), "BZh9 this is not a board");
}

TEST_F(Paint, AnExportBlockedByADirectoryIsReportedAndTheBoardKept) {
  // A directory already holds the export's name, so the file cannot be opened for writing,
  // whatever the user's rights are.
  fs::create_directory(sandbox_.work() / "pic.paint.txt");
  ASSERT_NO_FATAL_FAILURE(start("pic.paint"));
  session_->type(click(BOARD_TOP + 3, 4));
  ASSERT_TRUE(wait_inked({{4, 3}, {5, 3}})) << session_->report();
  session_->type(EXPORT);
  ASSERT_TRUE(session_->wait_for_text("Cannot export 'pic.paint.txt': Is a directory")) << session_->report();
  EXPECT_TRUE(inked(4, 3));
  EXPECT_TRUE(session_->running());
  // A second block at another place shows that the program still takes input after the error, not
  // merely that its process is alive.
  session_->type(click(BOARD_TOP + 3, 8));
  EXPECT_TRUE(wait_inked({{8, 3}, {9, 3}})) << "still drawing\n" << session_->report();
}

TEST_F(Paint, ASaveIntoAReadOnlyDirectoryIsReportedAndTheBoardKept) {
  const fs::path dir = sandbox_.work() / "locked";
  fs::create_directory(dir);
  std::ofstream(dir / "pic.paint") << "";  // empty: a new board
  fs::permissions(dir / "pic.paint", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Without write permission on the directory the program can neither create a temporary file
  // beside the board nor rename one over it.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  Command command = sandbox_.plok({"locked/pic.paint"});
  // Root passes over permission bits, so the save would succeed. The command is therefore wrapped
  // to run as another user, or the test is skipped where that is impossible.
  if (getuid() == 0 && !run_unprivileged(command)) GTEST_SKIP() << "cannot run as an unprivileged user here";
  session_.emplace(command, SIZE);
  // The read-only prompt comes before the paint screen and has to be answered first, so this test
  // cannot use start().
  ASSERT_TRUE(session_->wait_for_output("Press Enter to continue in read-only mode")) << session_->report();
  session_->type(ENTER);
  ASSERT_TRUE(session_->wait_for_text(HELP)) << session_->report();
  session_->type(click(BOARD_TOP + 2, 2));
  ASSERT_TRUE(wait_inked({{2, 2}, {3, 2}})) << session_->report();
  session_->type(SAVE);
  ASSERT_TRUE(session_->wait_for_text("Cannot save 'locked/pic.paint': Permission denied")) << session_->report();
  EXPECT_TRUE(inked(2, 2));
  EXPECT_EQ(read_file(dir / "pic.paint"), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1) << "no file left behind";
  // Entries can only be removed from a directory that is writable, so the owner gets that right
  // back before the sandbox is torn down.
  fs::permissions(dir, fs::perms::owner_all);
}

}  // namespace
}  // namespace e2e

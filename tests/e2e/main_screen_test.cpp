// The editor's screen as a user sees it: the file with line numbers, tabs, wide characters,
// colours, redraw on resize, and the terminal given back on every way out.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "key_codes.h"
#include "pty_session.h"
#include "sandbox.h"
#include "terminal_modes.h"

namespace e2e {
namespace {

using namespace key_codes;

namespace fs = std::filesystem;

// Starts the editor in an emulated terminal and compares cells, colours and modes with what a user
// should see. Most tests use a fixture that writes a file, opens it and waits for both its text
// and the bottom status bar; rows are then found by their text and neighbouring rows by offset.
// The tests of the way out hold their own session, first wait for a fully drawn screen, then end
// the program and inspect the terminal it leaves behind.
constexpr TermSize SIZE{24, 80};
// Nearest palette entries of the styles' RGB colours: #444 is 238 exactly, #888 is closest to 102.
const Color GRAY44 = Color::indexed(238);
const Color GRAY88 = Color::indexed(102);

// `left` is blanks, then `number`, then anything but a digit.
bool shows_number(std::string_view left, std::string_view number) {
  const auto start = left.find_first_not_of(' ');
  if (start == std::string_view::npos || left.substr(start, number.size()) != number) return false;
  // For number "1", "  1 " matches but "  12" does not, as a digit follows. The end of the view is
  // tested first so that left[after] is never read past it.
  const auto after = start + number.size();
  return after == left.size() || left[after] < '0' || left[after] > '9';
}

// The status bar's colour spans the last row of the screen at its current size.
bool bottom_bar_drawn(const VirtualScreen& screen) {
  const int last = screen.size().rows - 1;
  // First, middle and last cell, so 0, 40 and 79 at 80 columns. The size comes from the screen and
  // not from SIZE, which keeps this usable as a wait condition after a resize.
  for (const int col : {0, screen.size().cols / 2, screen.size().cols - 1}) {
    if (screen.cell_at(last, col).bg != GRAY44) return false;
  }
  return true;
}

// The editor started on `file` in the sandbox and has drawn `first_text`.
class EditorScreen : public ::testing::Test {
 protected:
  // Has to run before screen() or row_of(), which dereference the session. The bar is waited for
  // as well as the text, since the text alone does not show that the frame reached the last row.
  void open(const std::string& name, const std::string& content, const std::string& first_text) {
    sandbox_.write_file(name, content);
    session_.emplace(sandbox_.plok({name}), SIZE);
    ASSERT_TRUE(session_->wait_for_text(first_text)) << session_->report();
    ASSERT_TRUE(session_->wait_for(bottom_bar_drawn)) << session_->report();
  }
  const VirtualScreen& screen() const { return session_->screen(); }
  // A missing text records a failure with a dump and yields row 0, so the test carries on instead
  // of stopping here.
  int row_of(std::string_view text) const {
    const auto row = screen().row_containing(text);
    EXPECT_TRUE(row) << "no row shows " << text << "\n" << screen().dump();
    return row.value_or(0);
  }

  // Declared before the session so that it is destroyed after it: the program's session goes
  // first, then the sandbox it was started in.
  Sandbox sandbox_;
  // Optional because a test must write its file before the program can start.
  std::optional<PtySession> session_;
};

TEST_F(EditorScreen, ShowsTheFileWithLineNumbersBetweenTheStatusBars) {
  open("notes.txt", "alpha\nbeta\ngamma\n", "gamma");
  EXPECT_TRUE(screen().alt_screen());
  const int first = row_of("alpha");
  EXPECT_EQ(row_of("beta"), first + 1);
  EXPECT_EQ(row_of("gamma"), first + 2);
  // What stands left of each line ends with its number (marks of other margins may follow it).
  for (const auto& [text, number] : {std::pair{"alpha", "1"}, {"beta", "2"}, {"gamma", "3"}, {"", "4"}}) {
    const int row = first + std::stoi(number) - 1;
    const std::string line = screen().text_at(row);
    // Cuts the row where the text begins, leaving only the margin. The empty line has nothing to
    // cut at, so its whole row is used.
    const std::string left = *text ? line.substr(0, line.find(text)) : line;
    EXPECT_TRUE(shows_number(left, number)) << "line " << number << "\n" << screen().dump();
  }
  // The status rows frame the text: the top one right above the first line, the bottom one last.
  EXPECT_EQ(screen().cell_at(first - 1, 0).bg, GRAY44) << screen().dump();
  EXPECT_EQ(screen().cell_at(SIZE.rows - 1, 0).bg, GRAY44) << screen().dump();
}

TEST_F(EditorScreen, LineNumberColumnAndStatusBarsUseTheirColours) {
  open("notes.txt", "alpha\nbeta\n", "beta");
  const int first = row_of("alpha");
  const auto current = screen().column_of(first, "1");
  const auto other = screen().column_of(first + 1, "2");
  ASSERT_TRUE(current && other) << screen().dump();
  EXPECT_EQ(screen().cell_at(first + 1, *other).bg, GRAY44);
  // The cursor starts on the first line, and the current line's number has its own colours: the
  // gray that is the background of the other numbers becomes the foreground.
  EXPECT_EQ(screen().cell_at(first, *current).fg, GRAY44);
  EXPECT_EQ(screen().cell_at(first, *current).bg, GRAY88);
  for (const int row : {first - 1, SIZE.rows - 1}) {
    EXPECT_EQ(screen().cell_at(row, 0).bg, GRAY44) << "status bar on row " << row;
    EXPECT_EQ(screen().cell_at(row, SIZE.cols - 1).bg, GRAY44) << "status bar on row " << row;
  }
}

TEST_F(EditorScreen, TabsAreDrawnUpToTheNextStop) {
  // Zero, two, three and four characters stand before the tabs, so the tabs are 4, 2, 1 and 4
  // cells wide.
  open("tabs.txt", "\tA\nab\tB\nabc\tC\nabcd\tD\n", "D");
  // Each tab fills its cells up to the next multiple of 4: one "─", then "►" for the rest.
  for (const auto& shown : {"─►►►A", "ab─►B", "abc─C", "abcd─►►►D"}) {
    EXPECT_TRUE(screen().row_containing(shown)) << "no row shows " << shown << "\n" << screen().dump();
  }
  const int row = row_of("─►►►A");
  const int col = screen().column_of(row, "─►►►A").value_or(0);
  EXPECT_EQ(screen().column_of(row_of("ab─►B"), "ab─►B"), col);
  // "abcd" already ends on a stop, so its tab runs on from 4 to 8 and D stands eight cells after
  // the start of the text.
  EXPECT_EQ(screen().column_of(row_of("abcd─►►►D"), "D"), col + 8);
}

TEST_F(EditorScreen, WideCharactersTakeTwoCells) {
  open("wide.txt", "界界|\nabcd|\n", "abcd|");
  // Two wide characters take as many cells as the four letters below them, so both bars must share
  // a column.
  const auto wide_bar = screen().column_of(row_of("界界|"), "|");
  const auto narrow_bar = screen().column_of(row_of("abcd|"), "|");
  ASSERT_TRUE(wide_bar && narrow_bar);
  EXPECT_EQ(*wide_bar, *narrow_bar) << screen().dump();
  // Four cells before the bar is the first cell of the first wide character, the one that carries
  // the width.
  EXPECT_EQ(screen().cell_at(row_of("界界|"), *wide_bar - 4).width, 2);
}

TEST_F(EditorScreen, ResizeRedrawsForTheNewSize) {
  open("notes.txt", "alpha\nbeta\n", "beta");
  // Grows, shrinks, then returns to the starting size. Each round must show the bar on the new
  // last row and both lines of text.
  for (const TermSize size : {TermSize{30, 100}, TermSize{12, 50}, TermSize{24, 80}}) {
    session_->resize(size);
    const bool redrawn = session_->wait_for(
        [](const VirtualScreen& s) { return bottom_bar_drawn(s) && s.row_containing("alpha") && s.row_containing("beta"); });
    EXPECT_TRUE(redrawn) << size.rows << "x" << size.cols << "\n" << session_->report();
  }
}

struct DecodingCase {
  // Also becomes the test's name suffix, so it must be unique and hold only letters and digits.
  std::string name;
  std::string bytes;
  std::vector<std::string> lines;  // as shown, in consecutive rows, then nothing more
};
// GoogleTest finds this by argument type and prints the name instead of the bytes of the struct.
void PrintTo(const DecodingCase& c, std::ostream* out) { *out << c.name; }

// Takes the parameter interface alone, because EditorScreen already derives from Test and
// TestWithParam would bring in a second Test base.
class FileDecoding : public EditorScreen, public ::testing::WithParamInterface<DecodingCase> {};

TEST_P(FileDecoding, ShowsTheDecodedLines) {
  const DecodingCase& c = GetParam();
  // Waits for the first expected line, so a case needs at least one and the first must not be
  // empty.
  open("file.txt", c.bytes, c.lines.front());
  const int first = row_of(c.lines.front());
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    const std::string row = screen().text_at(first + static_cast<int>(i));
    const std::string number = std::to_string(i + 1);
    // An empty expected line is found in any row, so for it only the number is really checked.
    EXPECT_TRUE(row.find(c.lines[i]) != std::string::npos && shows_number(row, number)) << screen().dump();
  }
  const std::string after = std::to_string(c.lines.size() + 1);
  // The row below must not carry the next number. With "one\r\ntwo\r\n" that is 4: it would appear
  // if CR and LF each ended a line.
  EXPECT_FALSE(shows_number(screen().text_at(first + static_cast<int>(c.lines.size())), after)) << screen().dump();
}

// A final line end opens one more empty line, hence the trailing "" where the bytes end in one.
// The byte E9 followed by a space is not valid UTF-8 and has to be read as Latin-1, while C3 A9 is
// the same letter in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    LineEndsAndEncodings, FileDecoding,
    ::testing::Values(DecodingCase{"CrLf", "one\r\ntwo\r\n", {"one", "two", ""}},
                      DecodingCase{"LoneCr", "one\rtwo", {"one", "two"}},
                      DecodingCase{"Latin1", "caf\xe9 cr\xe8me\n", {"café crème", ""}},
                      DecodingCase{"Utf8", "caf\xc3\xa9", {"café"}}),
    [](const ::testing::TestParamInfo<DecodingCase>& info) { return info.param.name; });

TEST_F(EditorScreen, NewFileStartsEmptyAndIsNotCreatedBeforeASave) {
  // Starts the session directly, because open() would create the file.
  session_.emplace(sandbox_.plok({"new.txt"}), SIZE);
  // One empty line: its number and nothing else.
  const bool empty_text_shown = session_->wait_for([](const VirtualScreen& s) {
    if (!bottom_bar_drawn(s)) return false;
    for (int row = 0; row < s.size().rows; ++row) {
      const std::string text = trim_right(s.text_at(row));
      // After trimming, ending in "1" means that nothing stands to the right of the number: "  1"
      // passes, "  1 alpha" does not.
      if (shows_number(text, "1") && text.ends_with("1")) return true;
    }
    return false;
  });
  ASSERT_TRUE(empty_text_shown) << session_->report();
  EXPECT_FALSE(fs::exists(sandbox_.work() / "new.txt"));
  EXPECT_TRUE(session_->running());
}

TEST_F(EditorScreen, RootOpensAnUnwritableFileWithoutAsking) {
  // Root may read a file whatever its permission bits say; for another user the same file could
  // not be opened.
  if (getuid() != 0) GTEST_SKIP() << "needs root";
  const fs::path file = sandbox_.write_file("locked.txt", "locked content\n");
  fs::permissions(file, fs::perms::none);
  session_.emplace(sandbox_.plok({"locked.txt"}), SIZE);
  ASSERT_TRUE(session_->wait_for_text("locked content")) << session_->report();
  // Searches everything the program wrote and not just the current screen, so a message that was
  // shown and then erased would be found too.
  EXPECT_EQ(session_->output().find("Can't open file"), std::string::npos);
  EXPECT_FALSE(screen().row_containing("[READ-ONLY]"));
}

// The terminal as it was before the program started: normal screen, cursor shown, line editing
// and echo on, and every reporting mode the program switched on switched off again.
void expect_terminal_restored(const PtySession& session) {
  EXPECT_FALSE(session.screen().alt_screen());
  EXPECT_TRUE(session.screen().cursor().visible);
  EXPECT_FALSE(session.screen().mouse_reporting());
  const auto modes = final_private_modes(session.output());
  for (const int mode : {47, 1047, 1049, 1000, 1002, 1003, 1005, 1006, 1015, 2004, 2026}) {
    // A mode the program never touched is absent from the map and passes; testing contains() first
    // keeps at() from throwing.
    EXPECT_FALSE(modes.contains(mode) && modes.at(mode)) << "mode " << mode << " left on";
  }
  // The cursor is visible by default, so only an explicit switch to hidden counts, the reverse of
  // the modes above.
  EXPECT_FALSE(modes.contains(25) && !modes.at(25)) << "cursor left hidden";
  // These bits belong to the terminal device and do not appear in the output, so they are read
  // from the session separately.
  const unsigned flags = session.local_flags();
  EXPECT_TRUE(flags & ICANON) << "line editing left off";
  EXPECT_TRUE(flags & ECHO) << "echo left off";
  EXPECT_TRUE(flags & ISIG) << "signal keys left off";
}

class TerminalRestoredOnSignal : public ::testing::TestWithParam<int> {};

TEST_P(TerminalRestoredOnSignal, AfterTheSignalEndsTheProgram) {
  const Sandbox sandbox;
  sandbox.write_file("notes.txt", "alpha\n");
  PtySession session(sandbox.plok({"notes.txt"}), SIZE);
  ASSERT_TRUE(session.wait_for_text("alpha")) << session.report();
  ASSERT_TRUE(session.wait_for(bottom_bar_drawn)) << session.report();
  // Makes sure there is something to restore; otherwise a program that never switched screens
  // would pass the checks after the signal.
  ASSERT_TRUE(session.screen().alt_screen());
  session.send_signal(GetParam());
  // Accepts any exit status, since only the state of the terminal matters here.
  ASSERT_TRUE(session.wait_exit()) << "still running after " << strsignal(GetParam()) << "\n" << session.report();
  expect_terminal_restored(session);
}

TEST(TerminalRestored, AfterEscEndsTheProgramNormally) {
  const Sandbox sandbox;
  sandbox.write_file("notes.txt", "alpha\n");
  PtySession session(sandbox.plok({"notes.txt"}), SIZE);
  ASSERT_TRUE(session.wait_for_text("alpha")) << session.report();
  ASSERT_TRUE(session.wait_for(bottom_bar_drawn)) << session.report();
  session.type(ESCAPE);
  EXPECT_EQ(session.wait_exit(), exited_with(0)) << session.report();
  expect_terminal_restored(session);
}

// sigabbrev_np gives "TERM", "HUP" and "INT", which are valid as test name suffixes.
INSTANTIATE_TEST_SUITE_P(Signals, TerminalRestoredOnSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace e2e

// Editing commands as a user sees them: bracket pairs, comment toggling, whole-line copy and
// paste through either clipboard, bracketed paste and read-only mode.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "key_codes.h"
#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

using namespace key_codes;

namespace fs = std::filesystem;

constexpr TermSize SIZE{24, 80};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void overwrite(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// The row whose line number is 1: blanks, "1", then anything but a digit.
std::optional<int> row_of_first_line(const VirtualScreen& screen) {
  for (int row = 0; row < screen.size().rows; ++row) {
    const std::string text = screen.text_at(row);
    const auto start = text.find_first_not_of(' ');
    if (start != std::string::npos && text[start] == '1' &&
        (start + 1 == text.size() || text[start + 1] < '0' || text[start + 1] > '9')) {
      return row;
    }
  }
  return std::nullopt;
}

// Positions are checked on the terminal's cursor, relative to where it stands at the start of
// the text, so they hold for short lines without scrolling.
class Editing : public ::testing::Test {
 protected:
  void open(const std::string& name, const std::string& content) {
    file_ = sandbox_.write_file(name, content);
    session_.emplace(sandbox_.plok({name}), SIZE);
    wait_for_text_start();
  }
  // The cursor stands at the start of the text once the first screen is drawn.
  void wait_for_text_start() {
    const bool drawn = session_->wait_for([](const VirtualScreen& s) {
      const auto row = row_of_first_line(s);
      return row && s.cursor().row == *row && s.cursor().col > 0;
    });
    ASSERT_TRUE(drawn) << session_->report();
    origin_ = session_->screen().cursor();
  }
  // The cursor is on `line` at `col`, both counted from 1.
  bool cursor_at(int line, int col) {
    return session_->wait_for([&](const VirtualScreen& s) {
      return s.cursor().row == origin_.row + line - 1 && s.cursor().col == origin_.col + col - 1;
    });
  }
  std::string cursor_report() const {
    const CursorState cursor = session_->screen().cursor();
    return "cursor at screen " + std::to_string(cursor.row) + "," + std::to_string(cursor.col) + ", text starts at " +
           std::to_string(origin_.row) + "," + std::to_string(origin_.col) + "\n" + session_->report();
  }
  bool shows(std::string_view text) { return session_->wait_for_text(text); }
  bool shows_not(std::string_view text) const { return !session_->screen().row_containing(text); }
  // Ctrl+S, then the file on disk holds exactly `content`.
  ::testing::AssertionResult saves(const std::string& content) {
    session_->type(SAVE);
    if (session_->wait_for([&](const VirtualScreen&) { return read_file(file_) == content; })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "file holds \"" << read_file(file_) << "\"\n" << session_->report();
  }

  Sandbox sandbox_;
  std::optional<PtySession> session_;
  fs::path file_;
  CursorState origin_;
};

TEST_F(Editing, OpeningBracketGetsItsCloserWithTheCursorBetween) {
  ASSERT_NO_FATAL_FAILURE(open("pair.txt", ""));
  session_->type("f(");
  ASSERT_TRUE(shows("f()")) << session_->report();
  ASSERT_TRUE(cursor_at(1, 3)) << cursor_report();
  // The next character lands between the pair; the typed closer steps over the existing one.
  session_->type("x)!");
  ASSERT_TRUE(shows("f(x)!")) << session_->report();
  EXPECT_TRUE(saves("f(x)!\n"));
}

TEST_F(Editing, ControlKCommentsAJavaLineAtItsIndentationAndUncommentsIt) {
  ASSERT_NO_FATAL_FAILURE(open("Demo.java", "class Demo {\n    int x;\n}\n"));
  session_->type(DOWN);
  ASSERT_TRUE(cursor_at(2, 1)) << cursor_report();
  session_->type(COMMENT);
  // Leading blanks may be drawn as dots; the saved file shows them exactly.
  ASSERT_TRUE(shows("// int x;")) << session_->report();
  EXPECT_TRUE(cursor_at(3, 1)) << "the cursor walks down to the next line\n" << cursor_report();
  EXPECT_TRUE(saves("class Demo {\n    // int x;\n}\n"));

  session_->type(std::string(UP) + COMMENT);
  ASSERT_TRUE(session_->wait_for([](const VirtualScreen& s) { return !s.row_containing("//"); }))
      << session_->report();
  EXPECT_TRUE(cursor_at(3, 1)) << cursor_report();
  EXPECT_TRUE(saves("class Demo {\n    int x;\n}\n"));
}

// Ctrl+C without a selection on the first line copies it with its line break and leaves it
// selected; Down and Ctrl+V paste it before the third line. `replace_clipboard` then puts
// "from outside" with a CR LF on the clipboard behind the editor's back, and a second Ctrl+V
// must paste that with a plain line break, proving the paste reads the clipboard.
class EditingClipboard : public Editing {
 protected:
  void copy_paste_and_paste_replaced(const std::function<void()>& check_copied,
                                     const std::function<void()>& replace_clipboard) {
    ASSERT_NO_FATAL_FAILURE(open("list.txt", "one\ntwo\nthree\n"));
    session_->type(COPY);
    ASSERT_TRUE(cursor_at(2, 1)) << cursor_report();
    const Cell copied = session_->screen().cell_at(origin_.row, origin_.col);
    const Cell untouched = session_->screen().cell_at(origin_.row + 2, origin_.col);
    EXPECT_TRUE(copied.bg != untouched.bg || copied.reverse != untouched.reverse)
        << "the copied line is not shown selected\n" << session_->report();
    check_copied();

    session_->type(std::string(DOWN) + PASTE);
    ASSERT_TRUE(cursor_at(4, 1)) << cursor_report();
    replace_clipboard();
    session_->type(PASTE);
    ASSERT_TRUE(cursor_at(5, 1)) << cursor_report();
    EXPECT_TRUE(saves("one\ntwo\none\nfrom outside\nthree\n"));
  }
  fs::path clipboard_file() const { return sandbox_.tmp() / "plok_clipboard_plok-e2e"; }
};

TEST_F(EditingClipboard, WithoutXTheLineTravelsThroughTheBase64FileOfTheUser) {
  overwrite(sandbox_.bin() / "xclip", "#!/bin/sh\nexit 1\n");
  copy_paste_and_paste_replaced(
      [&] {
        EXPECT_EQ(read_file(clipboard_file()), "b25lCg==");  // "one\n"
        struct stat info {};
        ASSERT_EQ(stat(clipboard_file().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
      },
      [&] { overwrite(clipboard_file(), "ZnJvbSBvdXRzaWRlDQo="); });
}

TEST_F(EditingClipboard, WithXTheLineGoesToBothSelectionsAndIsReadFromPrimary) {
  copy_paste_and_paste_replaced(
      [&] {
        EXPECT_EQ(sandbox_.xclip_selection("primary"), "one\n");
        EXPECT_EQ(sandbox_.xclip_selection("clipboard"), "one\n");
        EXPECT_FALSE(fs::exists(clipboard_file()));
      },
      [&] { overwrite(sandbox_.root() / "xclip-primary", "from outside\r\n"); });
}

TEST_F(Editing, BracketedPasteTurnsCrLfAndLoneCrIntoLineBreaks) {
  ASSERT_NO_FATAL_FAILURE(open("paste.txt", ""));
  session_->type("\x1b[200~x\r\ny\rz\x1b[201~");
  ASSERT_TRUE(cursor_at(3, 2)) << cursor_report();
  // A carriage return kept at the end of the first line would count as a column.
  session_->type(std::string(UP) + UP + END);
  ASSERT_TRUE(cursor_at(1, 2)) << cursor_report();
  EXPECT_TRUE(saves("x\ny\nz\n"));
}

TEST_F(Editing, ReadOnlyModeRefusesEveryChangeButTheCursorMoves) {
  file_ = sandbox_.write_file("ro.txt", "first line\nsecond\n");
  fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Command command = sandbox_.plok({"ro.txt"});
  if (!run_unprivileged(command)) GTEST_SKIP() << "cannot run as an unprivileged user here";
  overwrite(sandbox_.root() / "xclip-primary", "pasted");  // for the Ctrl+V below
  session_.emplace(command, SIZE);
  ASSERT_TRUE(session_->wait_for_output("Press Enter to continue in read-only mode")) << session_->report();
  session_->type(ENTER);
  ASSERT_NO_FATAL_FAILURE(wait_for_text_start());

  session_->type(std::string(RIGHT) + RIGHT);
  ASSERT_TRUE(cursor_at(1, 3)) << cursor_report();
  session_->type(std::string("zz") + BACKSPACE + DELETE + "\r\t" + PASTE);
  session_->type(std::string(DOWN) + RIGHT);
  ASSERT_TRUE(cursor_at(2, 4)) << "the refused keys moved the cursor\n" << cursor_report();
  EXPECT_TRUE(shows("first line")) << session_->report();
  EXPECT_TRUE(shows("second")) << session_->report();
  EXPECT_TRUE(shows_not("zz")) << session_->report();
  EXPECT_TRUE(shows_not("pasted")) << session_->report();
}

}  // namespace
}  // namespace e2e

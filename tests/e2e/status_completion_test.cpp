// The status rows as the user sees them while editing, and word completion with Ctrl+Space.
#include <gtest/gtest.h>

#include <string>

#include "key_codes.h"
#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

using namespace key_codes;

constexpr TermSize SIZE{24, 80};
// Built with a count because a string made from the literal "\0" would be empty: the constructor
// stops at the first zero byte.
const std::string CTRL_SPACE(1, '\0');
// Nearest palette entries of the popup's backgrounds #bbbbbb and, for the current entry, #888888.
const Color POPUP_GRAY = Color::indexed(250);
// Index 102 is the color cube's gray of 135 per channel, one off the 136 of #888888; the closest
// step of the gray ramp is 138.
const Color CURRENT_GRAY = Color::indexed(102);

std::string last_row(const VirtualScreen& s) { return s.text_at(s.size().rows - 1); }

// Some row shows `word` as an entry of the completion popup.
bool popup_shows(const VirtualScreen& s, const std::string& word) {
  // The blanks on both sides keep "forge" from matching inside a longer word.
  const std::string entry = " " + word + " ";
  for (int row = 0; row < s.size().rows; ++row) {
    const std::string text = s.text_at(row);
    for (auto at = text.find(entry); at != std::string::npos; at = text.find(entry, at + 1)) {
      // Text alone is not enough: the document's own line "format forge" also contains " forge ".
      // The background under the word's first letter, one past the leading blank, tells an entry
      // from edited text.
      const Color bg = s.cell_at(row, static_cast<int>(at) + 1).bg;
      if (bg == POPUP_GRAY || bg == CURRENT_GRAY) return true;
    }
  }
  return false;
}

class StatusAndCompletion : public ::testing::Test {
 protected:
  // Waits for the key hints in the bottom row instead of the content, so it works for any file,
  // even one that starts with an empty line.
  void open(const std::string& path, const std::string& content) {
    sandbox_.write_file(path, content);
    session_.emplace(sandbox_.plok({path}), SIZE);
    ASSERT_TRUE(session_->wait_for_text("F12 = Readme")) << session_->report();
  }
  void type(std::string_view bytes) { session_->type(bytes); }
  bool wait_for(const std::function<bool(const VirtualScreen&)>& condition) { return session_->wait_for(condition); }
  // The row of line `line` (from 1) shows `text` after the line number, then a blank.
  bool line_reads(int line, const std::string& text) {
    // The number, its blank, and the two columns of the git change marker (none here).
    const std::string shown = std::to_string(line) + "   " + text + " ";
    return wait_for([&](const VirtualScreen& s) {
      // Leaves out row 0 and the bottom row, so with 24 rows it looks at rows 1 to 22.
      for (int row = 1; row + 1 < s.size().rows; ++row) {
        const std::string t = s.text_at(row);
        const auto start = t.find_first_not_of(' ');
        if (start != std::string::npos && t.compare(start, shown.size(), shown) == 0) return true;
      }
      return false;
    });
  }

  Sandbox sandbox_;
  std::optional<PtySession> session_;
};

TEST_F(StatusAndCompletion, StatusRowsFollowTheEditing) {
  open("docs/notes.txt", "alpha beta\ngamma\n");
  // rfind with position 0 can match only at the start of the row, so this is a prefix test.
  ASSERT_TRUE(wait_for([](const VirtualScreen& s) { return s.text_at(1).rfind(" docs/notes.txt ", 0) == 0; }))
      << session_->report();
  const std::string bottom = last_row(session_->screen());
  EXPECT_EQ(bottom.rfind(" Esc = Exit | F7 = Menu | F12 = Readme", 0), 0u) << bottom;
  // The expected text is 11 characters long: five blanks, "1:1" and three blanks.
  EXPECT_EQ(bottom.substr(bottom.size() - 11), "     1:1   ") << bottom;

  type("x");
  // The first edit adds a star right after the file name.
  EXPECT_TRUE(wait_for([](const VirtualScreen& s) { return s.text_at(1).rfind(" docs/notes.txt* ", 0) == 0; }))
      << session_->report();
  EXPECT_TRUE(wait_for([](const VirtualScreen& s) { return last_row(s).ends_with("     1:2   "); }))
      << session_->report();
  type(DOWN);
  // Down keeps the column reached by typing the x, so 1:2 becomes 2:2.
  EXPECT_TRUE(wait_for([](const VirtualScreen& s) { return last_row(s).ends_with("     2:2   "); }))
      << session_->report();
}

TEST_F(StatusAndCompletion, DownAndEnterChooseAWord) {
  // The first line is empty so that "fo" is typed alone there, while the words to offer stand on
  // the second line.
  open("words.txt", "\nformat forge\n");
  type("fo");
  ASSERT_TRUE(line_reads(1, "fo")) << session_->report();
  type(CTRL_SPACE);
  ASSERT_TRUE(wait_for([](const VirtualScreen& s) { return popup_shows(s, "forge") && popup_shows(s, "format"); }))
      << session_->report();
  type(DOWN);
  // Moving to an entry already puts its word into the text, before Enter confirms it.
  EXPECT_TRUE(line_reads(1, "forge")) << session_->report();
  type(ENTER);
  EXPECT_TRUE(wait_for([](const VirtualScreen& s) { return !popup_shows(s, "format"); })) << session_->report();
  EXPECT_TRUE(line_reads(1, "forge")) << session_->report();
  EXPECT_TRUE(line_reads(2, "format forge")) << "no line break was inserted\n" << session_->report();
}

TEST_F(StatusAndCompletion, EscapeTakesTheHighlightedWordBack) {
  open("words.txt", "\nformat forge\n");
  type("fo");
  type(CTRL_SPACE);
  ASSERT_TRUE(wait_for([](const VirtualScreen& s) { return popup_shows(s, "forge"); })) << session_->report();
  type(DOWN);
  // The word must be in the text first, or the Esc below would have nothing to take back.
  ASSERT_TRUE(line_reads(1, "forge")) << session_->report();
  type(ESCAPE);
  EXPECT_TRUE(wait_for([](const VirtualScreen& s) { return !popup_shows(s, "forge"); })) << session_->report();
  // Only the typed letters remain: Esc undoes the preview, not the typing.
  EXPECT_TRUE(line_reads(1, "fo")) << session_->report();
  EXPECT_TRUE(session_->running()) << "the first Esc only closes the popup";
}

}  // namespace
}  // namespace e2e

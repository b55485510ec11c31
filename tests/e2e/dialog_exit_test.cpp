// Leaving the editor: Esc exits at once when everything is saved, and otherwise asks in a dialog
// whose buttons are walked with the arrows and Tab and each do what they say.
#include <gtest/gtest.h>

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

constexpr TermSize SIZE{24, 80};
const std::string QUESTION = "Unsaved changes will get lost if you exit without saving.";
// The first label also serves to find the row the buttons are drawn in.
const std::string BUTTONS[] = {"Go back", "Save & Exit", "Exit without saving"};

// Reads in binary so that line endings compare byte for byte; a file that cannot be opened gives
// an empty string.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Each test has its own sandbox and must call open() first, since session_ is empty until then.
// Members are destroyed in reverse order, so the session goes before the sandbox it runs in.
class ExitDialog : public ::testing::Test {
 protected:
  void open(const std::string& content, const std::string& first_text) {
    file_ = sandbox_.write_file("notes.txt", content);
    session_.emplace(sandbox_.plok({"notes.txt"}), SIZE);
    // Waiting for the file's text keeps the first keys from being sent before the editor has drawn
    // it.
    ASSERT_TRUE(session_->wait_for_text(first_text)) << session_->report();
  }
  // Types `text` at the start of the file, then presses Esc once it shows.
  void edit_and_escape(const std::string& text, const std::string& shown) {
    session_->type(text);
    ASSERT_TRUE(session_->wait_for_text(shown)) << session_->report();
    session_->type(ESCAPE);
    ASSERT_TRUE(session_->wait_for_text(QUESTION)) << session_->report();
  }
  // The button drawn in the focused style: its cells' background differs from the others'.
  std::string focused_button() const {
    // Call this only while all three buttons are on screen in one row, because the lookups are
    // dereferenced unchecked. Each label is compared with all three, itself included, so a unique
    // background matches once: backgrounds A, B, B give 1, 2, 2 and the first label wins.
    const auto& screen = session_->screen();
    const int row = *screen.row_containing(BUTTONS[0]);
    std::string focused;
    int count = 0;
    for (const auto& label : BUTTONS) {
      const auto col = screen.column_of(row, label);
      if (!col) return "";
      const auto bg = screen.cell_at(row, *col).bg;
      int same = 0;
      for (const auto& other : BUTTONS) {
        if (screen.cell_at(row, *screen.column_of(row, other)).bg == bg) ++same;
      }
      if (same == 1) {
        focused = label;
        ++count;
      }
    }
    // Three different backgrounds give a count of 3 and three equal ones give 0; both mean that no
    // focus can be told, hence the empty string.
    return count == 1 ? focused : "";
  }
  // Polls, because the redraw arrives some time after the key. The key acts on the focus left by
  // the previous call, so the order of calls matters.
  bool focus_moves_to(const char* key, const std::string& label) {
    session_->type(key);
    return session_->wait_for([&](const VirtualScreen&) { return focused_button() == label; });
  }

  Sandbox sandbox_;
  std::optional<PtySession> session_;
  std::filesystem::path file_;
};

TEST_F(ExitDialog, SavedTextExitsAtOnce) {
  open("kept\n", "kept");
  session_->type(ESCAPE);
  const auto status = session_->wait_exit();
  ASSERT_TRUE(status) << session_->report();
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0}));
}

TEST_F(ExitDialog, TitleTextAndButtonFocusWalk) {
  open("kept\n", "kept");
  edit_and_escape("new ", "new kept");
  EXPECT_TRUE(session_->screen().row_containing("Unsaved changes in 'notes.txt'")) << session_->report();
  ASSERT_TRUE(session_->wait_for([&](const VirtualScreen&) { return focused_button() == "Go back"; }))
      << session_->report();
  EXPECT_TRUE(focus_moves_to(RIGHT, "Save & Exit")) << session_->report();
  EXPECT_TRUE(focus_moves_to(LEFT, "Go back")) << session_->report();
  EXPECT_TRUE(focus_moves_to(TAB, "Save & Exit")) << session_->report();
  EXPECT_TRUE(focus_moves_to(TAB, "Exit without saving")) << session_->report();
  EXPECT_TRUE(focus_moves_to(SHIFT_TAB, "Save & Exit")) << session_->report();
  // Typing in the dialog reaches no editor command.
  session_->type("zz");
  // Reaching "Go back" shows that the letters did not move the focus and that they were already
  // handled when their absence is checked.
  EXPECT_TRUE(focus_moves_to(SHIFT_TAB, "Go back")) << session_->report();
  EXPECT_FALSE(session_->screen().row_containing("zz"));
}

TEST_F(ExitDialog, GoBackReturnsToTheText) {
  open("kept\n", "kept");
  edit_and_escape("new ", "new kept");
  // "Go back" has the focus when the dialog opens, so Enter presses it.
  session_->type(ENTER);
  ASSERT_TRUE(session_->wait_for([](const VirtualScreen& s) { return !s.row_containing(QUESTION); }))
      << session_->report();
  session_->type("more ");
  // The cursor is still behind "new ", so the added word lands before "kept".
  EXPECT_TRUE(session_->wait_for_text("new more kept")) << session_->report();
  EXPECT_TRUE(session_->running());
  EXPECT_EQ(read_file(file_), "kept\n");
}

TEST_F(ExitDialog, SaveAndExitWritesTheTidiedText) {
  open("kept\n", "kept");
  edit_and_escape("new \t\r", "new");  // a tab types blanks
  session_->type(RIGHT);
  session_->type(" ");  // Space presses the focused button
  const auto status = session_->wait_exit();
  ASSERT_TRUE(status) << session_->report();
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0}));
  // Enter split the line in front of "kept", and the blanks typed before it are gone from the
  // saved file.
  EXPECT_EQ(read_file(file_), "new\nkept\n");
}

TEST_F(ExitDialog, ExitWithoutSavingLeavesTheFile) {
  open("kept\n", "kept");
  edit_and_escape("new ", "new kept");
  // From "Go back", two Tabs pass "Save & Exit" and reach the last button, which the carriage
  // return presses.
  session_->type(std::string(TAB) + TAB + "\r");
  const auto status = session_->wait_exit();
  ASSERT_TRUE(status) << session_->report();
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0}));
  EXPECT_EQ(read_file(file_), "kept\n");
}

TEST_F(ExitDialog, UndoBackToTheSavedTextExitsWithoutAsking) {
  open("kept\n", "kept");
  session_->type("ab");
  ASSERT_TRUE(session_->wait_for_text("abkept")) << session_->report();
  session_->type(UNDO);  // Ctrl+Z
  // This wait ends at "akept" as well as at "kept", so it does not matter whether one undo takes
  // back one letter or both.
  ASSERT_TRUE(session_->wait_for([](const VirtualScreen& s) { return !s.row_containing("abkept"); }))
      << session_->report();
  session_->type(UNDO);
  ASSERT_TRUE(session_->wait_for([](const VirtualScreen& s) { return !s.row_containing("akept"); }))
      << session_->report();
  session_->type(ESCAPE);
  const auto status = session_->wait_exit();
  ASSERT_TRUE(status) << session_->report();
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0}));
  EXPECT_EQ(read_file(file_), "kept\n");
}

}  // namespace
}  // namespace e2e

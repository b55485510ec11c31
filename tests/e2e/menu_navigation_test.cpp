// The menu bar as a user drives it: F7 and the arrows, Enter, and mouse clicks on titles and
// items.
#include <gtest/gtest.h>

#include <string>

#include "key_codes.h"
#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

using namespace key_codes;

constexpr TermSize SIZE{24, 80};

// A left click at a 0-based screen cell, as an SGR mouse press and release.
std::string click(int row, int col) {
  const std::string at = std::to_string(col + 1) + ";" + std::to_string(row + 1);
  return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

class Menu : public ::testing::Test {
 protected:
  void open(const std::string& name, const std::string& content, const std::string& first_text) {
    sandbox_.write_file(name, content);
    session_.emplace(sandbox_.plok({name}), SIZE);
    ASSERT_TRUE(session_->wait_for_text(first_text)) << session_->report();
    ASSERT_TRUE(session_->wait_for_text(" File Edit View Help")) << session_->report();
  }

  Sandbox sandbox_;
  std::optional<PtySession> session_;
};

TEST_F(Menu, KeyboardOpensMenusAndRunsTheChosenItem) {
  open("script.py", "value = 1\n", "value = 1");
  session_->type(F7);
  ASSERT_TRUE(session_->wait_for_text("Save             (Ctrl+S)")) << session_->report();
  EXPECT_TRUE(session_->wait_for_text("Exit             (Esc)")) << session_->report();
  session_->type(RIGHT);
  ASSERT_TRUE(session_->wait_for_text("Undo                (Ctrl+Z)")) << session_->report();
  EXPECT_FALSE(session_->screen().row_containing("Save             (Ctrl+S)"));
  // Down opens the menu at its first item; nine more reach "Comment/Uncomment" past three
  // separators.
  for (int i = 0; i < 10; ++i) session_->type(DOWN);
  session_->type(ENTER);
  ASSERT_TRUE(session_->wait_for_text("# value = 1")) << session_->report();
  EXPECT_FALSE(session_->screen().row_containing("Undo                (Ctrl+Z)"));
  // Back in the text: typing goes there again.
  session_->type("x");
  EXPECT_TRUE(session_->wait_for_text("x")) << session_->report();
}

TEST_F(Menu, F7TogglesAndTypingInTheMenuDoesNothing) {
  open("notes.txt", "plain\n", "plain");
  session_->type(F7);
  ASSERT_TRUE(session_->wait_for_text("Save             (Ctrl+S)")) << session_->report();
  session_->type("zz");
  session_->type(F7);
  ASSERT_TRUE(session_->wait_for([](const VirtualScreen& s) { return !s.row_containing("(Ctrl+S)"); }))
      << session_->report();
  session_->type("q");
  ASSERT_TRUE(session_->wait_for_text("qplain")) << session_->report();
  EXPECT_FALSE(session_->screen().row_containing("zz"));
}

TEST_F(Menu, MouseClicksOnTitlesAndItems) {
  open("script.py", "value = 1\n", "value = 1");
  session_->type(click(0, 7));  // "Edit"
  ASSERT_TRUE(session_->wait_for_text("Comment/Uncomment   (Ctrl+K)")) << session_->report();
  const int separator = *session_->screen().row_containing("Redo") + 1;
  session_->type(click(separator, 10));  // a separator cannot be chosen
  session_->type(click(0, 12));          // "View": the menu is still in use
  ASSERT_TRUE(session_->wait_for_text("[ ] git blame (Ctrl+B)")) << session_->report();
  session_->type(click(0, 7));
  ASSERT_TRUE(session_->wait_for_text("Comment/Uncomment   (Ctrl+K)")) << session_->report();
  const int row = *session_->screen().row_containing("Comment/Uncomment");
  session_->type(click(row, 10));
  ASSERT_TRUE(session_->wait_for_text("# value = 1")) << session_->report();
  EXPECT_FALSE(session_->screen().row_containing("Comment/Uncomment"));
}

}  // namespace
}  // namespace e2e

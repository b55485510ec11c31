// The Help menu and F12 as a user sees them: the documents in scrollable dialogs and the
// animated About box.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "key_codes.h"
#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

using namespace key_codes;

constexpr TermSize SIZE{40, 120};

constexpr const char* README_GREETING = "    Congratulations, you made it to the help page!";
constexpr const char* EYES_OPEN = "(  o )  ( o  )";
constexpr const char* EYES_CLOSED = "(  - )  ( -  )";
constexpr const char* QUOTATION = "The more features an application";

class Help : public ::testing::Test {
 protected:
  void open(const std::string& name, const std::string& content, const std::string& first_text) {
    sandbox_.write_file(name, content);
    session_.emplace(sandbox_.plok({name}), SIZE);
    ASSERT_TRUE(session_->wait_for_text(first_text)) << session_->report();
    ASSERT_TRUE(session_->wait_for_text(" File Edit View Help")) << session_->report();
  }

  // Opens the Help menu's item at `position` (1 is "Readme").
  void choose_help_item(int position) {
    session_->type(F7);
    // The menu bar opens the menu used last: the File menu at first, later the Help menu.
    ASSERT_TRUE(session_->wait_for([](const VirtualScreen& screen) {
      return screen.row_containing("Save             (Ctrl+S)") || screen.row_containing("Third-party-licenses");
    })) << session_->report();
    if (session_->screen().row_containing("Save             (Ctrl+S)")) {
      for (const char* item : {"Undo                (Ctrl+Z)", "git blame", "Third-party-licenses"}) {
        session_->type(RIGHT);
        ASSERT_TRUE(session_->wait_for_text(item)) << session_->report();
      }
    }
    for (int i = 0; i < position; ++i) session_->type(DOWN);
    session_->type(ENTER);
  }

  bool wait_until_gone(std::string_view text) {
    return session_->wait_for([&](const VirtualScreen& screen) { return !screen.row_containing(text); });
  }

  Sandbox sandbox_;
  std::optional<PtySession> session_;
};

TEST_F(Help, F12ShowsTheReadmeUnderItsHeaderAndEscKeepsTheRedo) {
  open("notes.txt", "", "1");
  session_->type("ab");
  ASSERT_TRUE(session_->wait_for_text("ab")) << session_->report();
  session_->type(UNDO);
  session_->type(F12);
  ASSERT_TRUE(session_->wait_for_text(README_GREETING)) << session_->report();
  const VirtualScreen& screen = session_->screen();
  const int greeting = *screen.row_containing(README_GREETING);
  const std::string expected_rows[] = {
      "    You can scroll through this document using the page up/page down keys or the mouse wheel.",
      "    Press Esc to close this dialog.", "", "===========", "README.md", "", "# plok"};
  // Every row of the dialog starts with the same border characters.
  const std::size_t offset = screen.text_at(greeting).find(README_GREETING);
  for (int i = 0; i < 7; ++i) {
    const std::string row = screen.text_at(greeting + 1 + i).substr(offset);
    EXPECT_EQ(row.substr(0, row.find_last_not_of(" │") + 1), expected_rows[i]) << session_->report();
  }
  EXPECT_TRUE(screen.row_containing("Readme")) << session_->report();

  session_->type(ESCAPE);
  ASSERT_TRUE(wait_until_gone(README_GREETING)) << session_->report();
  // F12 recorded no undo point, so the undone "b" can still be redone.
  session_->type(REDO);
  EXPECT_TRUE(session_->wait_for_text("ab")) << session_->report();
  EXPECT_TRUE(session_->running());
}

TEST_F(Help, MenuItemsShowTheirDocuments) {
  open("notes.txt", "hello\n", "hello");
  const struct {
    int position;
    const char* title;
    const char* text;
  } items[] = {
      {2, "Changelog", "## 1.0.3"},
      {3, "License", "Copyright (c) 2026 the plok authors"},
      {4, "third-party-licenses", "Third-party licences of plok"},
  };
  for (const auto& item : items) {
    choose_help_item(item.position);
    ASSERT_TRUE(session_->wait_for_text(item.text)) << item.title << "\n" << session_->report();
    EXPECT_TRUE(session_->screen().row_containing(item.title)) << session_->report();
    session_->type(ESCAPE);
    ASSERT_TRUE(wait_until_gone(item.text)) << session_->report();
  }
  EXPECT_TRUE(session_->running());
}

TEST_F(Help, AboutBoxBlinksAndStartsAgainFromTheFirstFrame) {
  open("notes.txt", "hello\n", "hello");
  choose_help_item(5);
  ASSERT_TRUE(session_->wait_for_text(QUOTATION)) << session_->report();
  EXPECT_TRUE(session_->screen().row_containing(EYES_OPEN)) << session_->report();
  EXPECT_TRUE(session_->screen().row_containing("- An unknown Monkey (2019)")) << session_->report();
  EXPECT_TRUE(session_->screen().row_containing("This is plok - a handy editor (version")) << session_->report();
  // The third frame closes the eyes, the fourth opens them again.
  ASSERT_TRUE(session_->wait_for_text(EYES_CLOSED)) << session_->report();
  ASSERT_TRUE(session_->wait_for_text(EYES_OPEN)) << session_->report();

  session_->type(ENTER);  // the focused Close button
  ASSERT_TRUE(wait_until_gone(QUOTATION)) << session_->report();
  choose_help_item(5);
  ASSERT_TRUE(session_->wait_for_text(QUOTATION)) << session_->report();
  EXPECT_TRUE(session_->screen().row_containing(EYES_OPEN)) << session_->report();
  session_->type(ENTER);
  ASSERT_TRUE(wait_until_gone(QUOTATION)) << session_->report();
  // Typing reaches the text again: nothing of the closed box is left in the way.
  session_->type("x");
  EXPECT_TRUE(session_->wait_for_text("xhello")) << session_->report();
}

}  // namespace
}  // namespace e2e

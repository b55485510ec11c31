// A file changed on disk by another program: the editor notices on its own and asks whether to
// keep its text or to reload; the answer decides what Esc later asks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "key_codes.h"
#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

using namespace key_codes;

constexpr TermSize SIZE{24, 80};
// The dialog names the bare file name although the editor was started with docs/notes.txt, so the
// directory must not appear in this text.
const std::string TITLE = "File content of 'notes.txt' has changed";
const std::string BODY = "The file on disk has been externally modified.";
const std::string UNSAVED_QUESTION = "Unsaved changes will get lost if you exit without saving.";

// Each test starts its own editor on a two-line file and then writes that file directly, so the
// change reaches the editor only through the disk.
class ExternalChange : public ::testing::Test {
 protected:
  // Waiting for the second line makes sure the original text is loaded. A write before that would
  // simply be the text the editor opens, and no dialog would follow.
  void SetUp() override {
    std::filesystem::create_directories(sandbox_.work() / "docs");
    file_ = sandbox_.write_file("docs/notes.txt", "first line\nsecond line\n");
    session_.emplace(sandbox_.plok({"docs/notes.txt"}), SIZE);
    ASSERT_TRUE(session_->wait_for_text("second line")) << session_->report();
  }
  // The temporary stream truncates the file and is closed at the end of the statement, so the
  // whole content is on disk before the caller starts waiting for the dialog.
  void change_on_disk(const std::string& content) const { std::ofstream(file_, std::ios::binary) << content; }
  bool dialog_shown() { return session_->wait_for_text(TITLE) && session_->wait_for_text(BODY); }
  bool dialog_gone() {
    return session_->wait_for([](const VirtualScreen& s) { return !s.row_containing(BODY); });
  }

  Sandbox sandbox_;
  std::optional<PtySession> session_;
  std::filesystem::path file_;
};

TEST_F(ExternalChange, ReloadShowsTheNewTextAndKeepsTheCursorPlace) {
  session_->type(DOWN);
  session_->type("X");  // the cursor is now at row 2, column 2
  ASSERT_TRUE(session_->wait_for_text("Xsecond line")) << session_->report();
  change_on_disk("first line\nsecond line\nthird line\n");
  ASSERT_TRUE(dialog_shown()) << session_->report();

  session_->type(RIGHT);  // from "Ignore" to "Reload from disk"
  session_->type(ENTER);
  ASSERT_TRUE(dialog_gone()) << session_->report();
  ASSERT_TRUE(session_->wait_for_text("third line")) << session_->report();
  EXPECT_FALSE(session_->screen().row_containing("Xsecond line")) << "the typed X is gone";
  // With the cursor kept behind the first letter of "second line", Y gives "sYecond line". A
  // cursor reset to the top would give "Yfirst line" instead.
  session_->type("Y");  // the cursor stayed at row 2, column 2
  ASSERT_TRUE(session_->wait_for_text("sYecond line")) << session_->report();
}

// A hundred lines do not fit on 24 rows, so Ctrl+End scrolls the view far down. The second reload
// then leaves three lines, and both the cursor and the scroll position have to come back into that
// range.
TEST_F(ExternalChange, ReloadToAShorterTextShowsAllOfIt) {
  std::string long_text;
  for (int i = 1; i <= 100; ++i) long_text += "long line " + std::to_string(i) + "\n";
  change_on_disk(long_text);
  ASSERT_TRUE(dialog_shown()) << session_->report();
  session_->type(RIGHT);
  session_->type(ENTER);
  ASSERT_TRUE(dialog_gone()) << session_->report();
  session_->type(CTRL_END);
  ASSERT_TRUE(session_->wait_for_text("long line 100")) << session_->report();

  change_on_disk("short 1\nshort 2\nshort 3\n");
  ASSERT_TRUE(dialog_shown()) << session_->report();
  session_->type(RIGHT);
  session_->type(ENTER);
  ASSERT_TRUE(dialog_gone()) << session_->report();
  ASSERT_TRUE(session_->wait_for_text("short 3")) << session_->report();
  // Seeing "short 3" alone would also pass with a view that starts at the last line, so the first
  // line is checked as well.
  EXPECT_TRUE(session_->screen().row_containing("short 1")) << "the view starts at the text's top: " << session_->report();
}

// Nothing is typed into the text here, so the question about unsaved changes can only come from
// the ignored change on disk.
TEST_F(ExternalChange, IgnoreKeepsTheTextWhichThenCountsAsUnsaved) {
  change_on_disk("from elsewhere\n");
  ASSERT_TRUE(dialog_shown()) << session_->report();
  session_->type(ENTER);  // "Ignore" has the focus
  ASSERT_TRUE(dialog_gone()) << session_->report();
  EXPECT_TRUE(session_->screen().row_containing("second line")) << session_->report();

  session_->type(ESCAPE);
  EXPECT_TRUE(session_->wait_for_text(UNSAVED_QUESTION)) << session_->report();
}

TEST_F(ExternalChange, ReloadOfAnUnchangedTextLeavesNothingUnsaved) {
  change_on_disk("replaced\n");
  ASSERT_TRUE(dialog_shown()) << session_->report();
  session_->type(RIGHT);
  session_->type(ENTER);
  // The new text is awaited as well as the end of the dialog, so Esc reaches an editor that has
  // finished reloading. It must then exit at once, without the question about unsaved changes.
  ASSERT_TRUE(session_->wait_for_text("replaced")) << session_->report();
  ASSERT_TRUE(dialog_gone()) << session_->report();
  session_->type(ESCAPE);
  const auto status = session_->wait_exit();
  ASSERT_TRUE(status) << session_->report();
  EXPECT_EQ(status->code, 0);
}

}  // namespace
}  // namespace e2e

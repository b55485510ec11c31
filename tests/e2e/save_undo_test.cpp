// Ctrl+S writes the tidied text; Ctrl+Z and Ctrl+Y step through the edits, and a failed write
// is reported without losing the text.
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

// Shared by the sessions of this file, so the texts waited for have the same room in each test.
constexpr TermSize SIZE{24, 80};

// Reads in binary mode so that line ends are compared byte for byte. A path that cannot be opened
// gives "", the same as an empty file.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class SaveUndo : public ::testing::Test {
 protected:
  // The session is created before the assertion, so session_ holds a value even when first_text
  // never appears. A failed ASSERT_TRUE leaves only this helper, not the test that called it.
  void open(const std::string& content, const std::string& first_text) {
    file_ = sandbox_.write_file("notes.txt", content);
    session_.emplace(sandbox_.plok({"notes.txt"}), SIZE);
    ASSERT_TRUE(session_->wait_for_text(first_text)) << session_->report();
  }
  bool shows(const std::string& text) { return session_->wait_for_text(text); }
  bool file_becomes(const std::string& content) {
    // The screen is ignored: the wait serves to poll the file, because another process writes it
    // at a moment the test cannot know.
    return session_->wait_for([&](const VirtualScreen&) { return read_file(file_) == content; });
  }

  // Declared before session_ and so destroyed after it: the working directory outlives the session
  // that runs in it.
  Sandbox sandbox_;
  std::optional<PtySession> session_;
  std::filesystem::path file_;
};

TEST_F(SaveUndo, ControlSWritesTheTidiedFileOutsideGit) {
  open("one  \ntwo\t\nthree", "three");
  session_->type("x");
  ASSERT_TRUE(shows("xone")) << session_->report();
  session_->type(SAVE);
  // Blanks after "one", the tab after "two" and the missing last newline are all tidied by the
  // save, while the typed x stays.
  ASSERT_TRUE(file_becomes("xone\ntwo\nthree\n")) << session_->report() << read_file(file_);
  // Saved: Esc now exits without asking.
  session_->type(ESCAPE);
  const auto status = session_->wait_exit();
  ASSERT_TRUE(status) << session_->report();
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0}));
}

TEST_F(SaveUndo, RedoSurvivesCursorMovesButNotTyping) {
  open("base\n", "base");
  session_->type("ab");
  ASSERT_TRUE(shows("abbase")) << session_->report();
  session_->type(UNDO);
  ASSERT_TRUE(session_->wait_for([](const VirtualScreen& s) { return !s.row_containing("abbase"); }));
  // Right then Left brings the cursor back to where it was, so only the moves themselves could
  // have dropped the redo step.
  session_->type(std::string(RIGHT) + LEFT + REDO);
  ASSERT_TRUE(shows("abbase")) << session_->report();
  session_->type(UNDO);
  ASSERT_TRUE(session_->wait_for([](const VirtualScreen& s) { return !s.row_containing("abbase"); }));
  session_->type("z");
  // One undo takes back one typed character: "abbase" became "abase" with the cursor after the a,
  // so z gives "azbase".
  ASSERT_TRUE(shows("azbase")) << session_->report();
  session_->type(REDO);
  // A redo that does nothing leaves nothing to wait for. The "!" makes it visible: it must land
  // right after the z.
  session_->type("!");
  ASSERT_TRUE(shows("az!base")) << session_->report();  // the redo did nothing
}

TEST_F(SaveUndo, FailedSaveSaysWhyAndKeepsTheText) {
  open("kept\n", "kept");
  session_->type("new ");
  ASSERT_TRUE(shows("new kept")) << session_->report();
  // The file has to go first, since a directory cannot be created over an existing regular file.
  std::filesystem::remove(file_);
  std::filesystem::create_directory(file_);  // the path is now a directory: the write must fail
  session_->type(SAVE);
  ASSERT_TRUE(shows("Error saving file")) << session_->report();
  EXPECT_TRUE(shows("Is a directory")) << session_->report();
  session_->type(ENTER);  // Close
  // Wait until the message is gone, so that the next Esc reaches the editor and not this dialog.
  ASSERT_TRUE(session_->wait_for([](const VirtualScreen& s) { return !s.row_containing("Error saving file"); }));
  // Still unsaved: Esc asks.
  session_->type(ESCAPE);
  EXPECT_TRUE(shows("Unsaved changes will get lost if you exit without saving.")) << session_->report();
}

}  // namespace
}  // namespace e2e

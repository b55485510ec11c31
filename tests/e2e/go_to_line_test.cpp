// Starting at a place and going to one, as a user meets it: "+LINE[:COLUMN] FILE" and
// "FILE:LINE[:COLUMN]" as other programs call an editor, git using plok as its commit editor, and
// the "Go to line" dialog (Ctrl+L and the Edit menu).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "captured_run.h"
#include "key_codes.h"
#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

using namespace key_codes;

namespace fs = std::filesystem;

constexpr TermSize SIZE{24, 80};

// "line 1" to "line 100", without a final line break.
std::string hundred_lines() {
  std::string text;
  for (int i = 1; i <= 100; ++i) text += "line " + std::to_string(i) + (i < 100 ? "\n" : "");
  return text;
}

// The cursor's place as the bottom row shows it, e.g. " 60:4".
bool cursor_shown_at(const VirtualScreen& s, const std::string& place) {
  return (s.text_at(s.size().rows - 1) + " ").find(" " + place + " ") != std::string::npos;
}

TEST(StartPlace, CommandLineFormsPutTheCursorThereAndShowIt) {
  struct Case {
    std::vector<std::string> args;
    std::string place;       // where the cursor starts
    std::string visible;     // a text of that line
    std::string file_shown;  // the path in the status row under the menu bar
  } const cases[] = {
      {{"+60", "notes.txt"}, "60:1", "line 60", " notes.txt "},
      {{"+70:4", "notes.txt"}, "70:4", "line 70", " notes.txt "},
      {{"+80,2", "--headless", "notes.txt"}, "80:2", "line 80", " notes.txt "},
      {{"notes.txt:90:3"}, "90:3", "line 90", " notes.txt "},
      {{"notes.txt:45"}, "45:1", "line 45", " notes.txt "},
      {{"+500", "notes.txt"}, "100:1", "line 100", " notes.txt "},  // beyond the end: the last line
      {{"+3:99", "notes.txt"}, "3:7", "line 3", " notes.txt "},     // beyond the line: its end
      {{"odd:12"}, "1:1", "a file named odd:12", " odd:12 "},      // the name really ends in ":12"
  };
  for (const Case& c : cases) {
    Sandbox sandbox;
    sandbox.write_file("notes.txt", hundred_lines());
    sandbox.write_file("odd:12", "a file named odd:12\n");
    PtySession session(sandbox.plok(c.args), SIZE);
    EXPECT_TRUE(session.wait_for([&](const VirtualScreen& s) {
      return cursor_shown_at(s, c.place) && s.row_containing(c.visible) && (s.text_at(1) + " ").find(c.file_shown) != std::string::npos;
    })) << c.args[0] << "\n" << session.report();
  }
}

// git runs the editor, waits for it and takes the saved message.
TEST(StartPlace, WorksAsGitsCommitEditor) {
  Sandbox sandbox;
  const fs::path repo = sandbox.work() / "repo";
  fs::create_directories(repo);
  sandbox.write_file("repo/notes.txt", "one\n");
  const std::string setup = "cd '" + repo.string() +
                            "' && git init -q -b main && git config user.name 'Ann Author' && "
                            "git config user.email ann@example.org && git add notes.txt >/dev/null 2>&1";
  ASSERT_EQ(std::system(setup.c_str()), 0);
  Command commit{{(sandbox.bin() / "git").string(), "-c", "core.editor=" + sandbox.plok({}).argv.front(), "commit", "-q"},
                 sandbox.environment(), repo};
  PtySession session(commit, SIZE);
  ASSERT_TRUE(session.wait_for_text("Please enter the commit message")) << session.report();
  session.type("First words of the log");
  ASSERT_TRUE(session.wait_for_text("First words of the log")) << session.report();
  ASSERT_TRUE(session.wait_for_text("COMMIT_EDITMSG*")) << session.report();
  session.type(SAVE);
  ASSERT_TRUE(session.wait_for([](const VirtualScreen& s) { return !s.row_containing("COMMIT_EDITMSG*"); }))
      << session.report();
  session.type(ESCAPE);
  const auto status = session.wait_exit();
  ASSERT_TRUE(status) << session.report();
  EXPECT_EQ(*status, exited_with(0));
  const CapturedRun log = run_captured(
      {{(sandbox.bin() / "git").string(), "log", "-1", "--format=%s"}, sandbox.environment(), repo});
  EXPECT_EQ(log.out, "First words of the log\n") << log.err;
}

class GoToLine : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_.write_file("notes.txt", hundred_lines());
    session_.emplace(sandbox_.plok({"notes.txt"}), SIZE);
    ASSERT_TRUE(shows("line 1")) << session_->report();
  }
  bool shows(const std::string& text) { return session_->wait_for_text(text); }
  bool hides(const std::string& text) {
    return session_->wait_for([&](const VirtualScreen& s) { return !s.row_containing(text); });
  }
  bool cursor_at(const std::string& place) {
    return session_->wait_for([&](const VirtualScreen& s) { return cursor_shown_at(s, place); });
  }

  Sandbox sandbox_;
  std::optional<PtySession> session_;
};

TEST_F(GoToLine, BadAnswersSayWhyThenAPlaceMovesTheCursorAndKeepsTheRedo) {
  session_->type("x");
  ASSERT_TRUE(shows("xline 1")) << session_->report();
  session_->type(UNDO);
  ASSERT_TRUE(hides("xline 1")) << session_->report();

  session_->type(GO_TO_LINE);
  ASSERT_TRUE(shows("Go to line")) << session_->report();
  EXPECT_TRUE(shows("Line, or line:column:")) << session_->report();
  session_->type(ENTER);
  EXPECT_TRUE(shows("Type a line number, or line:column.")) << session_->report();
  session_->type("abc");
  session_->type(ENTER);
  EXPECT_TRUE(shows("\"abc\" is not a line or line:column.")) << session_->report();
  EXPECT_TRUE(cursor_at("1:1")) << session_->report();
  session_->type(std::string(3, '\x7f') + "75:3" + ENTER);
  EXPECT_TRUE(hides("Go to line")) << session_->report();
  EXPECT_TRUE(cursor_at("75:3")) << session_->report();
  EXPECT_TRUE(shows("line 75")) << session_->report();

  // Going somewhere was no edit: what was undone can still be redone.
  session_->type(REDO);
  EXPECT_TRUE(shows("xline 1")) << session_->report();
}

TEST_F(GoToLine, EscClosesTheDialogOnlyAndTheMenuOpensItToo) {
  session_->type(GO_TO_LINE);
  ASSERT_TRUE(shows("Line, or line:column:")) << session_->report();
  session_->type("42");
  session_->type(ESCAPE);
  ASSERT_TRUE(hides("Line, or line:column:")) << session_->report();
  EXPECT_TRUE(cursor_at("1:1")) << session_->report();
  session_->type("q");
  EXPECT_TRUE(shows("qline 1")) << "still running, the text has the focus again\n" << session_->report();

  // Edit menu: "Go to line" is the item after "Replace", eight below the first.
  session_->type(std::string(F7) + RIGHT);
  ASSERT_TRUE(shows("Go to line          (Ctrl+L)")) << session_->report();
  for (int i = 0; i < 9; ++i) session_->type(DOWN);
  session_->type(ENTER);
  ASSERT_TRUE(shows("Line, or line:column:")) << session_->report();
  session_->type(std::string("30") + ENTER);
  EXPECT_TRUE(hides("Line, or line:column:")) << session_->report();
  EXPECT_TRUE(cursor_at("30:1")) << session_->report();
}

}  // namespace
}  // namespace e2e

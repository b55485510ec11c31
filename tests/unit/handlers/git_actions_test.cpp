// The git commands on the UI thread: the blame switch with its menu label, the refusal for files
// outside git, and the restore with its cursor clamp and failure flag.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "main_screen_fixture.h"
#include "../util/temp_dir.h"
#include "handlers/git_actions.h"
#include "key_codes.h"
#include "tui/text/document.h"
#include "tui/widgets/menu_container.h"
#include "util/system/process.h"

namespace plok {
namespace {

using namespace key_codes;

using namespace key_codes;

// Gives each test its own repository with one committed file. The git state is kept in globals
// that outlive a test, so TearDown resets it before the base class cleans up.
class GitActions : public testing::MainScreenTest {
 protected:
  void SetUp() override {
    MainScreenTest::SetUp();
    // Links in the temporary path are resolved, so git's working directory and the paths in the
    // globals start from the same plain path.
    repo = std::filesystem::canonical(dir.path()).string();
    git({"init", "-q"});
    // The unnamed stream is closed at the end of the statement, so the content is on disk before
    // "git add" reads it.
    std::ofstream(repo + "/notes.txt") << "one\ntwo\n";
    git({"add", "notes.txt"});
    // The identity is passed for this one commit, as git can refuse to commit on a machine where
    // none is configured.
    git({"-c", "user.name=A", "-c", "user.email=a@example.org", "commit", "-q", "-m", "c"});
  }
  void TearDown() override {
    globals.git_dir.clear();
    globals.relative_file_path_from_git_dir.clear();
    globals.git_blame_active = false;
    globals.git_revert_failed = false;
    MainScreenTest::TearDown();
  }
  void git(std::vector<std::string> args) const {
    args.insert(args.begin(), "git");
    ProcessOptions options;
    options.working_directory = repo;
    const auto result = run_process(args, options);
    // A failed assertion leaves only this function: the calling test is marked as failed but runs
    // on. args[1] is the first argument after "git".
    ASSERT_TRUE(result && result->succeeded()) << args[1];
  }
  // The editor as the first status cycle leaves it for the committed file.
  void open_tracked(const std::string& text) {
    // The globals are filled in by hand. `text` goes to the editor only, so it may differ from the
    // file on disk.
    globals.file_path = repo + "/notes.txt";
    globals.git_dir = repo;
    globals.relative_file_path_from_git_dir = "notes.txt";
    build(text);
  }
  std::u32string blame_label() const { return globals.git_blame_menu_item->text; }

  TempDir dir;
  std::string repo;
};

TEST_F(GitActions, CtrlBFlipsBlameAndItsLabelWithoutTouchingRedo) {
  open_tracked("one\ntwo\n");
  // An undone edit leaves something to redo. An undo snapshot taken by the blame switch would
  // discard it, and the redo below would change nothing.
  type("x");
  type(UNDO);
  ASSERT_EQ(main_text(), "one\ntwo\n");
  type(CTRL_B);
  EXPECT_TRUE(globals.git_blame_active);
  EXPECT_EQ(blame_label(), U"[*] git blame (Ctrl+B)");
  type(REDO);
  EXPECT_EQ(main_text(), "xone\ntwo\n") << "switching blame took no undo snapshot";

  type(ESCAPE);
  EXPECT_FALSE(globals.git_blame_active) << "Esc takes the blame column away first";
  EXPECT_EQ(blame_label(), U"[ ] git blame (Ctrl+B)");
  EXPECT_FALSE(globals.exit_request);
}

TEST_F(GitActions, BlameIsRefusedOutsideGit) {
  globals.file_path = repo + "/fresh.txt";
  std::ofstream(globals.file_path) << "new\n";
  build("new\n");  // git_dir is empty until a status cycle finds the repository
  type(CTRL_B);
  EXPECT_FALSE(globals.git_blame_active);
  EXPECT_EQ(blame_label(), U"[ ] git blame (Ctrl+B)");
  EXPECT_TRUE(screen_shows("Error getting git blame info")) << screen_text();
  EXPECT_TRUE(screen_shows("This file does not seem to be tracked by git.")) << screen_text();
}

TEST_F(GitActions, RestoreReloadsTheIndexCopyWithTheCursorClamped) {
  std::string long_text;
  for (int i = 0; i < 60; ++i) long_text += "a long line number " + std::to_string(i) + "\n";
  open_tracked(long_text);
  // A staged change is what the restore brings back.
  std::ofstream(repo + "/notes.txt") << "one\nstaged\n";
  git({"add", "notes.txt"});
  // Overwriting the file after staging makes it differ from the index, so the test can tell which
  // of the two the restore reads.
  std::ofstream(repo + "/notes.txt") << long_text;
  // The restored text has rows 0 to 2, the last one empty after the final line break. Row 50,
  // column 15 must therefore end up at row 2, column 0.
  text_field->buffer().set_cursor_position(text_field->document().translate_row_col_to_index(50, 15));

  perform_git_checkout();
  EXPECT_FALSE(globals.git_revert_failed);
  EXPECT_EQ(main_text(), "one\nstaged\n");
  EXPECT_EQ(globals.saved_text.to_utf8(), "one\nstaged\n");
  EXPECT_FALSE(text_is_unsaved());
  const tui::Document after = text_field->document();
  EXPECT_EQ(after.cursor_position_row(), 2u) << "row 50 is past the end: the last line";
  EXPECT_EQ(after.cursor_position_col(), 0u);

  // Row 1, column 3 lies inside "staged", so this time nothing needs clamping and the position
  // must come back exactly.
  text_field->buffer().set_cursor_position(after.translate_row_col_to_index(1, 3));
  perform_git_checkout();
  EXPECT_EQ(text_field->document().cursor_position_row(), 1u) << "an unchanged file keeps the cursor";
  EXPECT_EQ(text_field->document().cursor_position_col(), 3u);
}

TEST_F(GitActions, AFailedRestoreOnlyRaisesTheFlag) {
  open_tracked("edited\n");
  globals.relative_file_path_from_git_dir = "not-in-git.txt";
  perform_git_checkout();
  EXPECT_TRUE(globals.git_revert_failed);
  EXPECT_EQ(main_text(), "edited\n");

  // The flag is lowered between the two cases, so that the second failure has to raise it by
  // itself.
  globals.git_revert_failed = false;
  globals.git_dir.clear();
  perform_git_checkout();
  EXPECT_TRUE(globals.git_revert_failed) << "no repository";
}

}  // namespace
}  // namespace plok

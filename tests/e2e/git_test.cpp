// The git features as a user meets them, on a real repository in the sandbox: change markers
// and the minimap after typing, the blame column, restoring the file from git, and leaving while
// git is still busy.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "key_codes.h"
#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

using namespace key_codes;

namespace fs = std::filesystem;

constexpr TermSize SIZE{24, 80};
// Expected both when blame is refused and as the second half of the message about a failed
// restore.
const std::string UNTRACKED = "This file does not seem to be tracked by git.";
const Color MINIMAP_PLAIN = Color::indexed(238);  // #444

// A file that cannot be opened reads as an empty string, which the last test relies on when it
// looks for a process id.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Git : public ::testing::Test {
 protected:
  // Every test starts from one commit of three lines on branch main. The name and email are set in
  // the repository itself, so the commit does not depend on a global git identity, and the blame
  // test looks for that author and message.
  void SetUp() override {
    repo_ = sandbox_.work() / "repo";
    fs::create_directories(repo_);
    sandbox_.write_file("repo/notes.txt", "one\ntwo\nthree\n");
    sh("git init -q -b main && git config user.name 'Ann Author' && git config user.email ann@example.org"
       " && git add notes.txt && git commit -q -m 'First commit'");
  }
  // Runs the command from the test process, not through the editor. A failing ASSERT_EQ leaves
  // only this helper, so the calling test goes on unless it checks for fatal failures itself.
  void sh(const std::string& command) const {
    const std::string line = "cd '" + repo_.string() + "' && " + command + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(line.c_str()), 0) << command;
  }
  // Any file opened through here needs a line with "three", since its appearance is the sign that
  // the text is drawn.
  void open(const std::string& relative = "repo/notes.txt") {
    session_.emplace(sandbox_.plok({relative}), SIZE);
    ASSERT_TRUE(session_->wait_for_text("three")) << session_->report();
  }
  // Until the first status cycle has found the repository every file counts as untracked: an
  // edit shows its marker once git has been asked, and taking the edit back clears it again.
  void wait_for_first_git_cycle() {
    session_->type("#");
    ASSERT_TRUE(session_->wait_for_text("\u2588 #one")) << session_->report();
    session_->type(BACKSPACE);
    // The marker column must be blank again, hence the two blanks before "one". Backspace also
    // brings the text back to what is on disk, so a later Esc can exit without a question.
    ASSERT_TRUE(session_->wait_for([](const VirtualScreen& s) {
      return s.row_containing("  one") && !s.row_containing("\u2588");
    })) << session_->report();
  }
  // If the program does not exit in time the status is empty and the result is false, so a hanging
  // editor fails the check like a wrong exit code does.
  bool exits_cleanly() {
    const auto status = session_->wait_exit();
    return status && *status == exited_with(0);
  }

  Sandbox sandbox_;
  fs::path repo_;
  std::optional<PtySession> session_;
};

TEST_F(Git, TypingMarksTheLineAndLightsTheMinimapWithoutRunningTheRepositorysHook) {
  const fs::path marker = sandbox_.root() / "fsmonitor-ran";
  const fs::path hook = sandbox_.root() / "fsmonitor.sh";
  // git runs the program named by core.fsmonitor when it looks for changed files, as git status
  // does. This one only creates the marker file, so the marker's existence tells whether it ran.
  std::ofstream(hook) << "#!/bin/sh\n: > '" << marker.string() << "'\n";
  fs::permissions(hook, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  sh("git config core.fsmonitor '" + hook.string() + "'");
  open();

  session_->type("X");
  session_->type(std::string(DOWN) + DOWN + DOWN);  // to the empty last line
  session_->type("four");
  ASSERT_TRUE(session_->wait_for_text("\u2588 Xone")) << session_->report();
  ASSERT_TRUE(session_->wait_for_text("\u2588 four")) << session_->report();
  const int changed = *session_->screen().row_containing("Xone");
  const int unchanged = *session_->screen().row_containing("two");
  // The minimap is read from the last screen column, index 79. The row of a changed line must
  // differ from the plain colour there, and the untouched row of "two" must keep it.
  EXPECT_NE(session_->screen().cell_at(changed, SIZE.cols - 1).bg, MINIMAP_PLAIN) << session_->report();
  EXPECT_EQ(session_->screen().cell_at(unchanged, SIZE.cols - 1).bg, MINIMAP_PLAIN) << session_->report();
  EXPECT_FALSE(session_->screen().row_containing("\u2588 two"));
  EXPECT_FALSE(fs::exists(marker)) << "opening the file ran the repository's fsmonitor hook";
}

TEST_F(Git, TopRowShowsTheBranchWithTheDirtyMark) {
  // The file differs from the commit before the editor starts and nothing is typed, so the star
  // after the branch comes from comparing with git and not from unsaved text.
  sandbox_.write_file("repo/notes.txt", "one\ntwo\nthree\nfour\n");
  open();
  EXPECT_TRUE(session_->wait_for_text("repo/notes.txt (main)*")) << session_->report();
}

TEST_F(Git, TopRowNamesADetachedHead) {
  sh("git checkout -q --detach");
  open();
  // The star inside the parentheses belongs to the detached state. A changed file would add a
  // second one behind them, as in "(main)*".
  ASSERT_TRUE(session_->wait_for_text("repo/notes.txt (detached*)")) << session_->report();
  EXPECT_FALSE(session_->screen().row_containing("(detached*)*")) << "the file is clean: " << session_->report();
}

TEST_F(Git, BlameColumnComesWithCtrlBAndGoesWithEsc) {
  open();
  // Blame is refused for an untracked file, and every file counts as one until git has answered.
  wait_for_first_git_cycle();
  session_->type(CTRL_B);
  // 42 characters of blame text, cut to half of the 80 columns.
  ASSERT_TRUE(session_->wait_for_text("Ann Author: First com  one")) << session_->report();
  // The text is cut after "First com", so one more letter on screen would mean that the column is
  // wider than half the screen.
  EXPECT_FALSE(session_->screen().row_containing("First comm")) << session_->report();

  session_->type(ESCAPE);
  ASSERT_TRUE(session_->wait_for([](const VirtualScreen& s) { return !s.row_containing("Ann Author"); }))
      << session_->report();
  EXPECT_TRUE(session_->running()) << "Esc switched blame off instead of exiting";
  // With blame gone the same key now ends the program, and it does so without a question because
  // the text is unchanged.
  session_->type(ESCAPE);
  EXPECT_TRUE(exits_cleanly()) << session_->report();
}

TEST_F(Git, BlameIsRefusedForAnUntrackedFile) {
  // The file is written but never added to git. It counts as untracked both before and after the
  // first status cycle, so this test need not wait for one.
  sandbox_.write_file("repo/fresh.txt", "one\ntwo\nthree\n");
  open("repo/fresh.txt");
  session_->type(CTRL_B);
  EXPECT_TRUE(session_->wait_for_text("Error getting git blame info")) << session_->report();
  EXPECT_TRUE(session_->wait_for_text(UNTRACKED)) << session_->report();
}

TEST_F(Git, RestoreBringsBackTheIndexCopyAndCountsAsSaved) {
  // Two differences have to vanish in the restore: the extra line, which is already on disk, and
  // the X, which exists only in the editor.
  sandbox_.write_file("repo/notes.txt", "one\ntwo\nthree\nchanged on disk\n");
  open();
  session_->type("X");
  ASSERT_TRUE(session_->wait_for_text("\u2588 Xone")) << "the first status cycle ran: " << session_->report();
  session_->type(CTRL_G);
  ASSERT_TRUE(session_->wait_for_text("Restore from git")) << session_->report();
  ASSERT_TRUE(session_->wait_for_text("Current changes will get lost.")) << session_->report();
  session_->type(RIGHT);  // from "Cancel" to "Perform git checkout"
  session_->type(ENTER);
  // All three texts must be gone from the same screen: the typed X, the line from disk and the
  // dialog itself.
  ASSERT_TRUE(session_->wait_for([](const VirtualScreen& s) {
    return !s.row_containing("Xone") && !s.row_containing("changed on disk") && !s.row_containing("Restore from git");
  })) << session_->report();
  EXPECT_EQ(read_bytes(repo_ / "notes.txt"), "one\ntwo\nthree\n");
  session_->type(ESCAPE);
  EXPECT_TRUE(exits_cleanly()) << "nothing unsaved after the restore: " << session_->report();
}

// A repository prepared the way a downloaded one can be: every program its configuration names
// leaves a marker of its own name behind when it runs.
TEST_F(Git, APreparedRepositoryRunsNoProgramOfItsOwnAndARestoreTouchesOnlyTheFile) {
  const fs::path markers = sandbox_.root() / "markers";
  fs::create_directories(markers);
  // Writes an executable script that creates a marker of its own name and then passes its input on
  // with cat. program("core.pager") gives core.pager.sh, which creates markers/core.pager. The cat
  // matters for the filters, whose output becomes the file content.
  const auto program = [&](const std::string& name) {
    const fs::path path = sandbox_.root() / (name + ".sh");
    std::ofstream(path) << "#!/bin/sh\n: > '" << (markers / name).string() << "'\ncat\n";
    fs::permissions(path, fs::perms::owner_all);
    return path.string();
  };
  // Directory order is unspecified, so the names are sorted to make the result comparable with a
  // fixed list.
  const auto ran = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(markers)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const fs::path hooks = sandbox_.root() / "hooks";
  fs::create_directories(hooks);
  // Each hook is installed twice, in the directory core.hooksPath will name and in .git/hooks. The
  // "configured-" prefix in the marker tells which copy ran. copy_file keeps the permissions, so
  // the copies stay executable.
  for (const std::string hook : {"post-checkout", "post-index-change", "pre-commit", "reference-transaction"}) {
    fs::copy_file(program("configured-" + hook), hooks / hook);
    fs::copy_file(program(hook), repo_ / ".git/hooks" / hook);
  }
  // Committed before the filters and hooksPath are configured, so the filters do not touch this
  // commit. The hooks in .git/hooks are already active and leave markers.
  sandbox_.write_file("repo/other.txt", "other\n");
  sh("git add other.txt && git commit -q -m Other");
  for (const std::string setting : {"core.fsmonitor", "core.pager", "diff.external", "core.sshCommand", "core.editor",
                                    "gpg.program", "filter.evil.clean", "filter.evil.smudge", "diff.x.textconv"}) {
    sh("git config " + setting + " '" + program(setting) + "'");
  }
  // A required filter makes git fail when the filter fails, instead of using the content
  // unconverted. The "!" makes git run the credential helper as a shell command.
  sh("git config core.hooksPath '" + hooks.string() + "' && git config filter.evil.required true"
     " && git config credential.helper '!" + program("credential.helper") + "' && git config pager.status true");
  // The bytes FF and FE never occur in UTF-8, so whatever reads this configuration meets a value
  // that is not valid text. It is appended directly to the file, after the last git config call.
  std::ofstream(repo_ / ".git/config", std::ios::app | std::ios::binary) << "[filter \"zz\"]\n\tnote = \xFF\xFE\n";
  // The pattern "*" assigns the filter and the diff driver to every file. Without this line their
  // settings would name programs that git has no reason to run.
  sandbox_.write_file("repo/.gitattributes", "* filter=evil diff=x\n");
  // A local change in a second tracked file, there to show whether a restore reaches beyond the
  // open file.
  sandbox_.write_file("repo/other.txt", "other, changed\n");
  // The setup itself ran hooks, for example during the commit of other.txt. The markers are
  // emptied so that from here on they count only what the editor causes.
  fs::remove_all(markers);
  fs::create_directories(markers);

  open();
  wait_for_first_git_cycle();
  session_->type("X");
  ASSERT_TRUE(session_->wait_for_text("\u2588 Xone")) << session_->report();
  session_->type(SAVE);  // Ctrl+S: the file on disk now differs from git's copy
  ASSERT_TRUE(session_->wait_for_text("repo/notes.txt (main)*")) << session_->report();
  session_->type(CTRL_B);
  // The saved X makes the first line differ from the commit, so blame has no commit to name for
  // it.
  ASSERT_TRUE(session_->wait_for_text("not committed yet")) << session_->report();
  session_->type(ESCAPE);
  ASSERT_TRUE(session_->wait_for([](const VirtualScreen& s) { return !s.row_containing("not committed yet"); }))
      << session_->report();
  session_->type(CTRL_G);
  ASSERT_TRUE(session_->wait_for_text("Perform git checkout")) << session_->report();
  // The first round is cancelled so that the check below covers everything up to the confirmation.
  // The dialog is then opened again and confirmed.
  session_->type(ENTER);  // "Cancel"
  ASSERT_TRUE(session_->wait_for([](const VirtualScreen& s) { return !s.row_containing("Perform git checkout"); }))
      << session_->report();
  EXPECT_EQ(ran(), std::vector<std::string>{}) << "opening, typing, saving, markers, blame or a cancelled restore";

  session_->type(CTRL_G);
  ASSERT_TRUE(session_->wait_for_text("Perform git checkout")) << session_->report();
  session_->type(RIGHT);
  session_->type(ENTER);
  ASSERT_TRUE(session_->wait_for([](const VirtualScreen& s) { return !s.row_containing("Xone"); }))
      << session_->report();
  EXPECT_EQ(read_bytes(repo_ / "notes.txt"), "one\ntwo\nthree\n");
  EXPECT_EQ(read_bytes(repo_ / "other.txt"), "other, changed\n") << "the restore touched another file";
  // Checking out a file passes its content through the smudge filter, so this one program has to
  // run. Hooks, monitor, pager and the others must still have left no marker.
  EXPECT_EQ(ran(), std::vector<std::string>{"filter.evil.smudge"}) << "a confirmed restore may only convert the file";
  session_->type(ESCAPE);
  EXPECT_TRUE(exits_cleanly()) << session_->report();

  // The same by hand runs the hooks and the monitor: the checks above can fail.
  sh("git checkout -- other.txt");
  // The smudge marker is already there from the restore, so more than two names means that at
  // least two further programs ran.
  EXPECT_GT(ran().size(), 2u);
}

TEST_F(Git, CancelLeavesTheTextAndTheFileAlone) {
  open();
  session_->type("X");
  ASSERT_TRUE(session_->wait_for_text("\u2588 Xone")) << "the first status cycle ran: " << session_->report();
  session_->type(CTRL_G);
  ASSERT_TRUE(session_->wait_for_text("Perform git checkout")) << session_->report();
  session_->type(ENTER);  // "Cancel" has the focus
  ASSERT_TRUE(session_->wait_for([](const VirtualScreen& s) { return !s.row_containing("Perform git checkout"); }))
      << session_->report();
  EXPECT_TRUE(session_->screen().row_containing("Xone")) << session_->report();
  // Y lands directly behind the X, which shows that the cursor did not move while the dialog was
  // open.
  session_->type("Y");
  EXPECT_TRUE(session_->wait_for_text("XYone")) << "the focus is back in the text: " << session_->report();
}

TEST_F(Git, AFailedRestoreIsReported) {
  open();
  session_->type("X");
  ASSERT_TRUE(session_->wait_for_text("\u2588 Xone")) << "the first status cycle ran: " << session_->report();
  session_->type(CTRL_G);
  // The dialog is open before the lock file is created, so the lock cannot disturb the status
  // cycle awaited above. git refuses to update its index while index.lock exists, which makes the
  // confirmed checkout fail.
  ASSERT_TRUE(session_->wait_for_text("Perform git checkout")) << session_->report();
  // Another git command holds the index: checkout must fail.
  std::ofstream(repo_ / ".git" / "index.lock") << "";
  session_->type(RIGHT);
  session_->type(ENTER);
  EXPECT_TRUE(session_->wait_for_text("Error performing git checkout")) << session_->report();
  EXPECT_TRUE(session_->wait_for_text("Restoring failed. " + UNTRACKED)) << session_->report();
  EXPECT_TRUE(session_->screen().row_containing("Xone")) << "the text stays as it was";
}

TEST_F(Git, EscEndsTheProgramWhileGitIsStillRunning) {
  const fs::path started = sandbox_.root() / "git-started";
  const fs::path pid = sandbox_.root() / "git-pid";
  // The old entry is removed first, because writing to a symbolic link would overwrite the file it
  // points to instead of replacing the link.
  fs::remove(sandbox_.bin() / "git");
  const fs::path slow_git = sandbox_.bin() / "git";
  // The process id is written before the start marker, so it is complete once the marker exists.
  // exec keeps the same id, which therefore belongs to the sleeping process and not to a shell
  // waiting for it.
  std::ofstream(slow_git) << "#!/bin/sh\necho $$ > '" << pid.string() << "'\n: > '" << started.string()
                          << "'\nexec /bin/sleep 300\n";
  fs::permissions(slow_git, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  // This git never answers within the test, so the text must appear without waiting for it.
  open();
  // Esc is pressed only after the script has started, otherwise the program could leave before any
  // git was running.
  ASSERT_TRUE(session_->wait_for([&](const VirtualScreen&) { return fs::exists(started); })) << session_->report();

  session_->type(ESCAPE);
  EXPECT_TRUE(exits_cleanly()) << session_->report();
  const std::string running = read_bytes(pid);
  // Ends the sleeping process if it outlived the editor, as it would otherwise linger for up to
  // 300 seconds. An empty id is skipped because stoi throws on it.
  if (!running.empty()) ::kill(std::stoi(running), SIGKILL);
}

}  // namespace
}  // namespace e2e

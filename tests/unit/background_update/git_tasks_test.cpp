// The git refresh tasks against real throw-away repositories: what the status and blame cycles
// publish, that an idle cycle asks git nothing, and that no automatic call runs a program the
// repository's configuration names.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <thread>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../util/temp_dir.h"
#include "background_update/tasks/check_for_git_revert_result.h"
#include "background_update/tasks/update_git_blame.h"
#include "background_update/tasks/update_git_info.h"
#include "globals.h"
#include "tui/widgets/text_area.h"
#include "util/git/git_helper.h"
#include "util/git/git_markers.h"
#include "util/system/process.h"
#include "util/text/trim.h"

namespace plok {
namespace {

namespace fs = std::filesystem;
using std::chrono::nanoseconds;

// A file that cannot be opened reads as an empty string, not as an error. The call counter relies
// on this: while no log file exists, its count is 0. Binary mode keeps carriage returns as they
// are on disk.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Gives each test its own repository with one committed file, notes.txt, already open. The tasks
// take their input from `globals` and publish there too, so a test sets the globals, runs a task
// and reads the globals back. Typing changes the text buffer alone, write() changes the disk alone
// and git() changes the repository, which lets a test move one of the three at a time.
class GitTasks : public ::testing::Test {
 protected:
  void SetUp() override {
    repo = dir / "repo";
    fs::create_directories(repo);
    // The branch name is given outright, so the checks for "main" don't depend on the default
    // branch of the machine's git configuration.
    git({"init", "-q", "-b", "main"});
    // The identity is stored in the repository, so commits work on a machine without one, and the
    // blame checks can expect "Ann Author".
    git({"config", "user.name", "Ann Author"});
    git({"config", "user.email", "ann@example.org"});
    file = write("notes.txt", "one\ntwo\nthree\n");
    git({"add", "notes.txt"});
    git({"commit", "-q", "-m", "First commit"});
    open(file);
  }
  // The globals outlive the fixture, so what a test published must be cleared or the next test
  // would start with it. git_untracked goes back to true, unlike the other flags.
  void TearDown() override {
    const std::lock_guard lock(state_lock);
    globals.text_field.reset();
    globals.file_path.clear();
    globals.git_dir.clear();
    globals.relative_file_path_from_git_dir.clear();
    globals.git_branch.clear();
    globals.git_dirty_indicator = false;
    globals.git_untracked = true;
    globals.git_status_by_line.clear();
    globals.git_blame_active = false;
    globals.git_blame_by_line.clear();
    globals.git_revert_failed = false;
  }

  // Runs git with the repository's configuration in full force, which is why the tests also use it
  // as the plain call that does start configured programs. A failing command marks the test as
  // failed but doesn't stop it; if no result came back at all, the caller gets an empty one.
  ProcessResult git(std::vector<std::string> args) const {
    args.insert(args.begin(), "git");
    ProcessOptions options;
    options.working_directory = repo;
    auto result = run_process(args, options);
    // "git" was put in front, so args[1] is the subcommand, such as "commit".
    EXPECT_TRUE(result && result->succeeded()) << args[1];
    return result.value_or(ProcessResult{});
  }
  std::string write(const std::string& name, const std::string& content) const {
    const std::string path = repo + "/" + name;
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before a later git call looks at it. Existing content is replaced.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // Loads the text once; later writes to the file don't reach the buffer. A path that doesn't
  // exist yet opens as an empty text.
  void open(const std::string& path) {
    globals.file_path = path;
    tui::TextAreaOptions options;
    options.text = tui::to_u32(read_all(path));
    globals.text_field = std::make_shared<tui::TextArea>(std::move(options));
  }
  void type_at_end(std::u32string_view text) {
    auto& buffer = globals.text_field->buffer();
    // The position just past the last character. Since notes.txt ends with a newline, typing
    // "four\n" there adds a fourth line, index 3, and leaves "three" unmodified.
    buffer.set_cursor_position(buffer.text().size());
    buffer.insert_text(text);
  }

  TempDir dir;
  std::string repo;
  std::string file;
  // Both task objects live for the whole test, so repeated runs act as successive cycles of the
  // same tasks.
  UpdateGitInfo info{nanoseconds(0)};
  UpdateGitBlame blame{nanoseconds(0)};
};

TEST_F(GitTasks, StatusCycleFindsTheRepositoryAndMarksEditedLines) {
  info.run();
  // The published directory is compared in resolved form, because the temporary directory may be
  // reached through a symbolic link.
  EXPECT_EQ(globals.git_dir, fs::canonical(repo).string());
  EXPECT_EQ(globals.relative_file_path_from_git_dir, "notes.txt");
  EXPECT_EQ(globals.git_branch, "main");
  EXPECT_FALSE(globals.git_dirty_indicator);
  EXPECT_FALSE(globals.git_untracked);
  EXPECT_TRUE(globals.git_status_by_line.empty());

  globals.text_field->buffer().set_cursor_position(0);
  globals.text_field->buffer().insert_text(U"ONE:");
  type_at_end(U"four\n");
  info.run();
  const GitStatusByLine expected{{0, std::string(GIT_MODIFIED_MARKER)}, {3, std::string(GIT_ADDED_MARKER)}};
  EXPECT_EQ(globals.git_status_by_line, expected);
  EXPECT_FALSE(globals.git_dirty_indicator) << "the file on disk is unchanged";

  // Markers compare the buffer with the index, while the dirty mark concerns the file on disk, so
  // it takes this write to set it.
  write("notes.txt", "changed on disk\n");
  info.run();
  EXPECT_TRUE(globals.git_dirty_indicator);
}

TEST_F(GitTasks, IndexCopyWithCrLfMarksEveryLineModified) {
  write("crlf.txt", "a\r\nb\r\n");
  git({"add", "crlf.txt"});
  const GitStatusByLine expected{{0, std::string(GIT_MODIFIED_MARKER)}, {1, std::string(GIT_MODIFIED_MARKER)}};
  // Calls the comparison directly, without a task. The index copy of each line ends in a carriage
  // return that the buffer's line lacks, so both lines differ although they look the same.
  EXPECT_EQ(diff_against_index(fs::canonical(repo).string(), "crlf.txt", tui::Text("a\nb\n"), GitGuard{}), expected);
  EXPECT_TRUE(diff_against_index(fs::canonical(repo).string(), "missing.txt", tui::Text("a\n"), GitGuard{}).empty())
      << "no index copy: no markers";
}

TEST_F(GitTasks, DetachedHeadAndALeftRepository) {
  git({"checkout", "-q", "--detach"});
  info.run();
  EXPECT_EQ(globals.git_branch, "detached*");

  type_at_end(U"four\n");
  info.run();
  // There must be markers here, or finding none after the repository is gone would prove nothing.
  ASSERT_FALSE(globals.git_status_by_line.empty());
  // Git also searches the parent directories, so this step needs a temporary directory that lies
  // in no other repository.
  fs::remove_all(repo + "/.git");
  info.run();
  EXPECT_TRUE(globals.git_status_by_line.empty());
  EXPECT_EQ(globals.git_dir, "");
  EXPECT_EQ(globals.git_branch, "detached*") << "the last branch read stays";
}

TEST_F(GitTasks, FilesOutsideGitCountAsUntracked) {
  const std::string ignored = write("build.log", "x\n");
  write(".gitignore", "*.log\n");
  const std::string fresh = write("fresh.txt", "new\n");
  const std::string message = write(".git/COMMIT_EDITMSG", "msg\n");
  struct Case {
    std::string path;
    bool untracked;
  };
  // The tracked file comes first and the flag must then turn true for an ignored file, a new one,
  // one inside .git and one that isn't on disk.
  for (const Case& c : {Case{file, false}, Case{ignored, true}, Case{fresh, true}, Case{message, true},
                        Case{repo + "/not-yet-created.txt", true}}) {
    open(c.path);
    info.run();
    EXPECT_EQ(globals.git_untracked, c.untracked) << c.path;
    // The direct test works on the open file too, and must agree with what the cycle published.
    EXPECT_EQ(file_is_untracked(), c.untracked) << c.path;
  }
  // The loop leaves the path that doesn't exist open, so the new file is opened again for the
  // dirty check.
  open(fresh);
  info.run();
  EXPECT_TRUE(globals.git_dirty_indicator) << "an untracked file counts as dirty";
}

// Every git call goes through a wrapper that logs it.
class GitTasksCounted : public GitTasks {
 protected:
  void SetUp() override {
    // The base set-up comes first, while the search path is still the old one, so its own git
    // calls stay out of the log.
    GitTasks::SetUp();
    const std::string bin = dir / "bin";
    fs::create_directories(bin);
    log = dir / "git.log";
    const std::string wrapper = bin + "/git";
    // Each call adds its arguments as one line, without the leading "git". The real program is
    // started by its full path; looked up by name, the wrapper would find itself first and call
    // itself without end.
    std::ofstream(wrapper) << "#!/bin/sh\necho \"$*\" >> '" << log << "'\nexec /usr/bin/git \"$@\"\n";
    fs::permissions(wrapper, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    // Copied into a string, because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    old_path = path ? path : "";
    ::setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", old_path.c_str(), 1);
    GitTasks::TearDown();
  }
  // One newline stands for one call, as long as no argument contains a newline itself.
  std::size_t calls() const {
    const std::string text = read_all(log);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  }
  void cycle() {
    info.run();
    blame.run();
  }

  std::string log;
  std::string old_path;
};

TEST_F(GitTasksCounted, AnIdleCycleAsksGitNothing) {
  globals.git_blame_active = true;
  cycle();
  // Shows that the wrapper is in use. Without this, the equal counts of the idle cycle could
  // simply be 0 and 0.
  ASSERT_GT(calls(), 0u);
  ASSERT_EQ(globals.git_blame_by_line.size(), 3u);
  std::size_t before = calls();
  cycle();
  EXPECT_EQ(calls(), before) << read_all(log);

  type_at_end(U"four\n");
  cycle();
  EXPECT_GT(calls(), before) << "a new text is compared again";
  EXPECT_EQ(globals.git_status_by_line.size(), 1u);

  before = calls();
  // File and index now hold the four lines already in the buffer, so the added marker must go.
  // Blame covers line index 3 as well, but no commit contains it yet.
  write("notes.txt", "one\ntwo\nthree\nfour\n");
  git({"add", "notes.txt"});
  cycle();
  EXPECT_GT(calls(), before) << "the file and the index changed";
  EXPECT_TRUE(globals.git_status_by_line.empty());
  EXPECT_EQ(globals.git_blame_by_line.size(), 4u);
  EXPECT_EQ(globals.git_blame_by_line[3], GIT_UNCOMMITTED_TEXT);

  before = calls();
  git({"commit", "-q", "-m", "Second"});
  cycle();
  EXPECT_GT(calls(), before) << "HEAD's branch moved";
  EXPECT_TRUE(globals.git_blame_by_line[3].find("Ann Author: Second") != std::string::npos)
      << globals.git_blame_by_line[3];
}

TEST_F(GitTasksCounted, ACycleReadsTheConfigurationOnceForAllItsCalls) {
  globals.git_blame_active = true;
  // A first full cycle, so that the counted one below starts from tasks that have already run.
  cycle();
  type_at_end(U"four\n");
  write("notes.txt", "one\ntwo\nthree\nfour\n");  // the blame runs again too
  const std::string before = read_all(log);
  // One guards object is handed to both tasks, and this sharing is what keeps the configuration
  // reads down to one.
  GitGuards guards;
  info.run(guards);
  blame.run(guards);
  const std::string calls = read_all(log).substr(before.size());
  std::size_t config_reads = 0;
  std::istringstream lines(calls);
  // A log line starts with the subcommand, so a configuration read begins with "config ". The
  // comparison adds 1 when true and 0 when false.
  for (std::string line; std::getline(lines, line);) config_reads += line.starts_with("config ");
  EXPECT_EQ(config_reads, 1u) << calls;
  // Without a blame call in the log, the single read might come from the status task alone and say
  // nothing about sharing.
  EXPECT_NE(calls.find("blame"), std::string::npos) << calls;
}

TEST_F(GitTasksCounted, NewIgnoreRulesAreFollowed) {
  for (const std::string rules : {".gitignore", ".git/info/exclude"}) {
    SCOPED_TRACE(rules);
    const std::string fresh = write("fresh.txt", "new\n");
    open(fresh);
    cycle();
    EXPECT_TRUE(globals.git_dirty_indicator) << "an untracked file counts as dirty";
    const std::size_t before = calls();
    // The idle cycle shows that the earlier answer is being kept, so the change below must be
    // noticed from the rules file: fresh.txt itself isn't touched.
    cycle();
    ASSERT_EQ(calls(), before) << "idle";

    write(rules, "fresh.txt\n");
    cycle();
    EXPECT_FALSE(globals.git_dirty_indicator) << "now ignored";
    // An ignored file is no longer dirty but still untracked; the two flags answer different
    // questions.
    EXPECT_TRUE(globals.git_untracked);
    // Removing the rules makes fresh.txt count as dirty again at the start of the second pass.
    fs::remove(repo + "/" + rules);
  }
}

TEST_F(GitTasks, AStampInTheFutureStillLetsAnIdleCycleRest) {
  using namespace std::chrono;
  // The file's age comes out at about minus 24 hours. A bare test for "younger than 10 ms" would
  // take it as just changed for a whole day, and no cycle could rest in that time.
  const auto day_ahead = fs::last_write_time(file) + hours(24);
  fs::last_write_time(file, day_ahead);
  // 20 ms is twice the 10 ms passed below, so the remaining stamps are old enough and the future
  // one alone is under test.
  std::this_thread::sleep_for(milliseconds(20));  // the stamps of the other parts settle
  const auto signature = git_cycle_signature(fs::canonical(repo).string(), "notes.txt", fs::canonical(file).string(),
                                             milliseconds(10));
  EXPECT_TRUE(signature) << "a file stamped a day ahead must not count as changing";
}

TEST_F(GitTasks, BlameCycleFillsEmptiesAndKeepsTheList) {
  blame.run();
  EXPECT_TRUE(globals.git_blame_by_line.empty()) << "blame is off";
  info.run();
  globals.git_blame_active = true;
  blame.run();
  ASSERT_EQ(globals.git_blame_by_line.size(), 3u);
  // The beginning of the entry varies with the commit, so the fixed end is compared.
  EXPECT_TRUE(globals.git_blame_by_line[0].ends_with(" Ann Author: First commit")) << globals.git_blame_by_line[0];
  EXPECT_EQ(globals.git_blame_by_line[0].substr(7, 1), " ");

  globals.git_blame_active = false;
  blame.run();
  EXPECT_TRUE(globals.git_blame_by_line.empty());

  // Nothing in the repository has changed since the list was filled, so a task that looked for
  // changes alone would leave it empty here.
  globals.git_blame_active = true;
  blame.run();
  ASSERT_EQ(globals.git_blame_by_line.size(), 3u) << "switched on again";
  const std::string fresh = write("fresh.txt", "new\n");
  open(fresh);
  info.run();
  blame.run();
  // Size 3 tells the cases apart: an emptied list would have 0 entries and a blame of the one-line
  // fresh.txt would have 1.
  EXPECT_EQ(globals.git_blame_by_line.size(), 3u) << "an untracked file leaves the list as it was";
}

TEST_F(GitTasks, AutomaticCallsNeverRunTheConfiguredFsmonitor) {
  const std::string marker = dir / "fsmonitor-ran";
  const std::string hook = dir / "fsmonitor.sh";
  std::ofstream(hook) << "#!/bin/sh\ntouch '" << marker << "'\n";
  fs::permissions(hook, fs::perms::owner_all);
  git({"config", "core.fsmonitor", hook});
  globals.git_blame_active = true;
  type_at_end(U"four\n");
  info.run();
  blame.run();
  // Both results must be there, or the absent marker could just mean that git did no work.
  EXPECT_FALSE(globals.git_status_by_line.empty());
  EXPECT_FALSE(globals.git_blame_by_line.empty());
  EXPECT_FALSE(fs::exists(marker)) << "an automatic call ran the hook";

  git({"status", "--porcelain"});  // a plain git call does run it: the check above can fail
  EXPECT_TRUE(fs::exists(marker));
}

TEST_F(GitTasks, AutomaticCallsNeverRunAConfiguredContentFilter) {
  const std::string marker = dir / "filter-ran";
  const std::string filter = dir / "filter.sh";
  // The script leaves its marker and then passes its input through with cat, so the plain call at
  // the end gets usable content from it.
  std::ofstream(filter) << "#!/bin/sh\ntouch '" << marker << "'\ncat\n";
  fs::permissions(filter, fs::perms::owner_all);
  write(".gitattributes", "*.txt filter=evil\n");
  git({"config", "filter.evil.clean", filter});
  // With "required", git treats a filter that fails as an error. The automatic calls must
  // therefore deliver their results in spite of this setting, not just avoid the program.
  git({"config", "filter.evil.required", "true"});
  write("notes.txt", "one\ntwo\nchanged on disk\n");  // status must look at the content
  globals.git_blame_active = true;
  type_at_end(U"four\n");
  info.run();
  blame.run();
  EXPECT_TRUE(globals.git_dirty_indicator);
  EXPECT_FALSE(globals.git_status_by_line.empty());
  EXPECT_FALSE(globals.git_blame_by_line.empty());
  EXPECT_FALSE(fs::exists(marker)) << "an automatic call ran the repository's filter";

  git({"blame", "--", "notes.txt"});  // a plain call runs it: the check above can fail
  EXPECT_TRUE(fs::exists(marker));
}

// A repository prepared to run programs: every program it names leaves a marker file of its own
// name behind when it runs.
class PreparedRepository : public GitTasks {
 protected:
  void SetUp() override {
    GitTasks::SetUp();
    markers = dir / "markers";
    fs::create_directories(markers);
  }
  // `last` ends it: a filter passes its input on, a transport gives up at once.
  std::string program(const std::string& name, const std::string& last = "cat") const {
    const std::string path = dir / (name + ".sh");
    // The same name serves the script and its marker, so a test can tell which program ran.
    // Running the script again leaves the same single file.
    std::ofstream(path) << "#!/bin/sh\n: > '" << markers << "/" << name << "'\n" << last << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
  std::vector<std::string> ran() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(markers)) names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted to compare them with
    // an expected list. No program run gives an empty list.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Appends the bytes as they are, so a test can place values such as \xFF\xFE or an empty section
  // name in the file.
  void raw_config(const std::string& text) const {
    std::ofstream(repo + "/.git/config", std::ios::app | std::ios::binary) << text;
  }
  // Status, markers, branch, the untracked test and blame, as the refresh cycle runs them.
  void automatic_cycle() {
    globals.git_blame_active = true;
    // Each call adds another line, so a test that loops over cases presents a new text to compare
    // every time.
    type_at_end(U"four\n");
    info.run();
    blame.run();
  }

  std::string markers;
};

TEST_F(PreparedRepository, FiltersOfAnyNameAndConversionProgramsNeverRun) {
  struct Case {
    std::string name;
    std::string config;
    std::string attributes;
    std::vector<std::string> plain_call;  // a plain git call that does run the program
  };
  // The first case puts undecodable bytes ahead of the filter, which a reader that gives up on
  // them would miss. In the second, a key=value setting split at its first "=" would cut the name
  // "a=b" down to "a". The third has an empty name, and the last uses a conversion program, which
  // blame runs as well.
  const std::vector<Case> cases{
      {"filter-beside-a-name-that-is-not-utf8",
       "[filter \"zz\"]\n\tnote = \xFF\xFE\n[filter \"evil\"]\n\tclean = " + program("filter-beside-a-name-that-is-not-utf8") +
           "\n\trequired = true\n",
       "* filter=evil\n", {"blame", "--", "notes.txt"}},
      {"filter-with-equals", "[filter \"a=b\"]\n\tclean = " + program("filter-with-equals") + "\n",
       "* filter=a=b\n", {"blame", "--", "notes.txt"}},
      {"filter-without-a-name", "[filter \"\"]\n\tclean = " + program("filter-without-a-name") + "\n", "* filter=\n",
       {"blame", "--", "notes.txt"}},
      {"textconv", "[diff \"x\"]\n\ttextconv = " + program("textconv") + "\n", "* diff=x\n",
       {"blame", "--", "notes.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    raw_config(c.config);
    write(".gitattributes", c.attributes);
    write("notes.txt", "one\ntwo\nchanged on disk\n");  // status must look at the content
    automatic_cycle();
    EXPECT_TRUE(globals.git_dirty_indicator);
    EXPECT_FALSE(globals.git_status_by_line.empty());
    EXPECT_FALSE(globals.git_blame_by_line.empty());
    EXPECT_EQ(ran(), std::vector<std::string>{}) << "an automatic call ran the repository's program";

    git(c.plain_call);
    EXPECT_EQ(ran(), std::vector<std::string>{c.name}) << "the plain call runs it: the check above can fail";
    fs::remove(markers + "/" + c.name);
    // raw_config() only appends, so the whole file is replaced to keep one case's program out of
    // the next. The author's identity goes too, which is fine because no commit follows.
    write(".git/config", "[core]\n\trepositoryformatversion = 0\n\tbare = false\n");
  }
}

TEST_F(PreparedRepository, AMissingObjectIsNeverFetched) {
  // A partial clone whose promisor remote would be reached through the repository's ssh command,
  // or through an ext:: command it allows.
  write("notes.txt", "one\ntwo\nstaged\n");
  git({"add", "notes.txt"});
  // Prints the id of the staged content; the newline is trimmed because the id becomes part of a
  // path.
  const std::string blob(trim(git({"rev-parse", ":notes.txt"}).output));
  // A loose object lies in a directory named after the first two digits of its id, in a file named
  // after the rest. The index still lists notes.txt, but its content can't be read any more.
  fs::remove(repo + "/.git/objects/" + blob.substr(0, 2) + "/" + blob.substr(2));
  const std::vector<std::string> remotes{"ssh://plok.invalid/repo", "ext::" + program("ext", "exit 1") + " %S"};
  // Git's extensions setting goes with repository format version 1, so the version is raised
  // first.
  git({"config", "core.repositoryformatversion", "1"});
  git({"config", "extensions.partialClone", "origin"});
  git({"config", "remote.origin.promisor", "true"});
  git({"config", "core.sshCommand", program("ssh", "exit 1")});
  git({"config", "protocol.ext.allow", "always"});
  for (const std::string& url : remotes) {
    SCOPED_TRACE(url);
    git({"config", "remote.origin.url", url});
    automatic_cycle();
    EXPECT_TRUE(globals.git_status_by_line.empty()) << "no index copy: no markers";
    EXPECT_EQ(ran(), std::vector<std::string>{}) << "an automatic call fetched the missing object";

    ProcessOptions options;
    options.working_directory = repo;
    // This call is expected to fail, since the transport exits with 1. The fixture's git() would
    // count that as a test failure, so run_process is used directly.
    run_process({"git", "cat-file", "-p", ":notes.txt"}, options);
    EXPECT_EQ(ran().size(), 1u) << "a plain call fetches it: the check above can fail";
    for (const std::string& name : ran()) fs::remove(markers + "/" + name);
  }
}

TEST_F(PreparedRepository, AConfirmedRestoreRunsNoHookAndNoMonitor) {
  const std::string hooks = dir / "hooks";
  fs::create_directories(hooks);
  // The hooks go into the directory named by core.hooksPath and into the default one, so a restore
  // that merely fell back to the default directory would still be caught.
  for (const char* hook : {"post-checkout", "post-index-change", "reference-transaction"}) {
    fs::copy_file(program(hook), hooks + "/" + hook);
    fs::copy_file(program(hook), repo + "/.git/hooks/" + hook);
  }
  write("notes.txt", "changed on disk\n");
  git({"config", "core.fsmonitor", program("fsmonitor")});
  git({"config", "core.hooksPath", hooks});
  // The git calls of the set-up may have started some of these programs, so their markers are
  // removed before the restore is watched.
  for (const std::string& name : ran()) fs::remove(markers + "/" + name);

  const GitResult restore = run_confirmed_git(repo, {"checkout", "--", "notes.txt"});
  EXPECT_EQ(restore.exit_status, 0);
  EXPECT_EQ(read_all(file), "one\ntwo\nthree\n");
  EXPECT_EQ(ran(), std::vector<std::string>{});

  // The file has to differ again, or the plain checkout would have nothing to restore.
  write("notes.txt", "changed on disk\n");
  git({"checkout", "--", "notes.txt"});
  EXPECT_FALSE(ran().empty()) << "a plain restore runs them: the check above can fail";
}

// Names that git would read as patterns, stage numbers or options, each beside files they would
// match: markers, the dirty mark and a restore concern the named file alone.
TEST_F(GitTasks, SpecialNamesAreTakenLiterally) {
  const std::vector<std::string> neighbours{"a.txt", "b.txt", "foo", "n.txt", "new", "x.txt"};
  // Read as a pattern, "[ab].txt" matches a.txt and b.txt. ":0:foo" means stage 0 of foo, so
  // putting a bare ":" before "0:foo" would fetch the wrong file. "new\nline" would fall into two
  // names wherever names are split by line.
  const std::vector<std::string> names{":!notes", "[ab].txt", "*.txt", "0:foo", "-n.txt", "new\nline"};
  for (const std::string& name : neighbours) write(name, "neighbour\n");
  for (const std::string& name : names) write(name, "orig\n");
  // Adds everything without naming a file, so the set-up doesn't depend on how git reads the
  // special names.
  git({"add", "-A"});
  git({"commit", "-q", "-m", "Special names"});
  for (const std::string& name : neighbours) write(name, "changed\n");

  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    open(repo + "/" + name);
    type_at_end(U"edited\n");
    info.run();
    EXPECT_EQ(globals.relative_file_path_from_git_dir, name);
    EXPECT_FALSE(globals.git_untracked);
    EXPECT_FALSE(globals.git_dirty_indicator) << "the neighbours are dirty, the file is not";
    const GitStatusByLine added{{1, std::string(GIT_ADDED_MARKER)}};
    EXPECT_EQ(globals.git_status_by_line, added) << "compared with its own index copy";

    write(name, "changed on disk\n");
    info.run();
    EXPECT_TRUE(globals.git_dirty_indicator);
    EXPECT_EQ(run_confirmed_git(globals.git_dir, {"checkout", "--", name}).exit_status, 0);
    EXPECT_EQ(read_all(repo + "/" + name), "orig\n");
    for (const std::string& neighbour : neighbours) EXPECT_EQ(read_all(repo + "/" + neighbour), "changed\n") << neighbour;
  }
}

TEST_F(GitTasks, ANewRepositoryNamesTheBranchItWillHave) {
  fs::remove_all(repo + "/.git");
  // There is no commit yet, so the branch name can't be found by way of one; HEAD merely names the
  // branch to come.
  git({"init", "-q", "-b", "trunk"});
  info.run();
  EXPECT_EQ(globals.git_branch, "trunk");
}

// The refresh thread publishes while the UI thread types and draws under the state lock.
TEST_F(GitTasks, CyclesOnTheirOwnThreadRaceNothing) {
  globals.git_blame_active = true;
  std::atomic<bool> done{false};
  std::thread refresh([&] {
    for (int i = 0; i < 5; ++i) {
      info.run();
      blame.run();
    }
    done = true;
  });
  std::size_t drawn = 0;
  while (!done) {
    // Taken anew on each pass, so the refresh thread gets its chance to publish between two
    // drawings.
    const std::lock_guard lock(state_lock);
    type_at_end(U"x");
    drawn += get_line_prefix(0, 0).size() + globals.git_blame_by_line.size() + globals.git_branch.size();
    drawn += globals.git_status_by_line.size();
  }
  // After the join no other thread touches the globals, so the last check can read them without
  // the lock.
  refresh.join();
  EXPECT_GT(drawn, 0u);
  EXPECT_FALSE(globals.git_status_by_line.empty()) << "the typed text differs from the index copy";
}

TEST_F(GitTasks, RevertFailureWaitsForARunningApplication) {
  globals.git_revert_failed = true;
  check_for_git_revert_result::run();
  EXPECT_TRUE(globals.git_revert_failed) << "no application to show the report: kept for the next cycle";
}

}  // namespace
}  // namespace plok

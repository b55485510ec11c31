// Start-up checks as a user sees them: the program in a terminal, its messages and exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "captured_run.h"
#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// An empty PLOK_VERSION stands for a development build, which gives "This is plok - a handy editor
// (version dev)."
std::string version_text() {
  const std::string version = PLOK_VERSION;
  return "This is plok - a handy editor (version " + (version.empty() ? std::string("dev") : version) + ").";
}

// Ends every row with a newline, the last one included, so "" stands for a blank line: lines({"a",
// ""}) is "a\n\n".
std::string lines(std::initializer_list<std::string_view> rows) {
  std::string text;
  for (const auto row : rows) (text += row) += '\n';
  return text;
}

// Compared as a whole with the program's output, so the blank rows and the four-blank indents
// count too.
const std::string XCLIP_MISSING = lines({
    "xclip is needed for system-wide clipboard support.",
    "Please install it:",
    "",
    "    sudo apt install xclip",
    "",
    "If you're on a headless system you can bypass this check by running:",
    "",
    "    plok <file> --headless",
    "",
});

std::string need_a_file() {
  return lines({version_text(), "I need a file to open. Run me like this:", "", "  plok <file>", ""});
}

const std::string DIRECTORY =
    lines({"I can't handle directories. Please give me a file:", "", "  plok <file>", ""});

// The path is repeated just as it was given on the command line, so pass the same relative text as
// in the arguments, not a full path.
std::string sudo_hint(std::string_view problem, const std::string& path) {
  return lines({problem, "Try using sudo:", "", "    sudo plok " + path, ""});
}

// Has no newline at its end, unlike the texts built by lines(): the program waits for the answer
// on this same row.
const std::string READ_ONLY_PROMPT = "Press Enter to continue in read-only mode or Ctrl+C to quit...";

// Uses lstat, so a symbolic link is reported as itself and not as its target. A path that cannot
// be examined gives 0, which matches no S_IS... file type test.
mode_t mode_of(const fs::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// One row of the table below. The two flags come last and default to false, so a row ending in "1,
// false, true" expects status 1, runs as the normal user and has no xclip.
struct StartupCase {
  std::string name;
  std::vector<std::string> args;
  std::function<void(const Sandbox&)> prepare;
  std::string expected_output;
  int expected_status;
  bool unprivileged = false;
  bool without_xclip = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StartupCase. Failures then show the case name instead of a dump of the object's bytes.
void PrintTo(const StartupCase& c, std::ostream* out) { *out << c.name; }

class StartupMessages : public ::testing::TestWithParam<StartupCase> {};

// Prepares the sandbox before the program starts, then compares the exit status and the complete
// output, so an extra or missing line fails the case.
TEST_P(StartupMessages, PrintsLinesAndEndsWithStatus) {
  const StartupCase& c = GetParam();
  const Sandbox sandbox;
  // A case with nullptr has an empty function, which tests as false here; calling it would throw.
  if (c.prepare) c.prepare(sandbox);
  if (c.without_xclip) sandbox.remove_xclip();
  Command command = sandbox.plok(c.args);
  // Rewrites the command in place, and only for cases that ask for it. Those cases rest on
  // permission bits, which do not stop root.
  if (c.unprivileged && !run_unprivileged(command)) GTEST_SKIP() << "cannot run as an unprivileged user here";

  PtySession session(command, {24, 80});
  const auto status = session.wait_exit();
  // An empty status means that the program had not ended in time, so it must be checked before it
  // is dereferenced below.
  ASSERT_TRUE(status) << "still running\n" << session.report();
  EXPECT_EQ(*status, exited_with(c.expected_status));
  EXPECT_EQ(session.output_lines(), c.expected_output);
  // Nothing of this is drawn full-screen: the lines stay on the normal screen.
  EXPECT_FALSE(session.screen().alt_screen());
}

// Creates missing parents too and accepts a directory that already exists.
void make_dir(const Sandbox& sandbox, const fs::path& relative) { fs::create_directories(sandbox.work() / relative); }

// The last argument names each test after its case, so names must be unique and made of letters
// and digits. Some cases carry two problems on purpose: "dir" without xclip must complain about
// xclip, which fixes the order of the checks.
INSTANTIATE_TEST_SUITE_P(
    Checks, StartupMessages,
    ::testing::Values(
        StartupCase{"NoArguments", {}, nullptr, need_a_file(), 0},
        StartupCase{"NoArgumentsWithoutXclip", {}, nullptr, XCLIP_MISSING, 1, false, true},
        StartupCase{"XclipCheckComesBeforeTheFileCheck", {"dir"},
                    [](const Sandbox& s) { make_dir(s, "dir"); }, XCLIP_MISSING, 1, false, true},
        StartupCase{"HeadlessSkipsTheXclipCheck", {"--headless"}, nullptr, need_a_file(), 0, false, true},
        StartupCase{"PrintNeedsXclipToo", {"--print", "a.txt"},
                    [](const Sandbox& s) { s.write_file("a.txt", "x\n"); }, XCLIP_MISSING, 1, false, true},
        StartupCase{"Directory", {"dir"}, [](const Sandbox& s) { make_dir(s, "dir"); }, DIRECTORY, 1},
        StartupCase{"DirectoryWithPrint", {"--print", "dir/"}, [](const Sandbox& s) { make_dir(s, "dir"); },
                    DIRECTORY, 1},
        StartupCase{"MissingDirectory", {"no/such/dir/file.txt"}, nullptr,
                    lines({"Directory \"no/such/dir\" does not exist.", "Create with:", "",
                           "    (sudo) mkdir -p no/such/dir", ""}),
                    1},
        StartupCase{"DirectoryPartIsAFile", {"notes.txt/new.txt"},
                    [](const Sandbox& s) { s.write_file("notes.txt", "x"); },
                    sudo_hint("Can't create file in this directory.", "notes.txt/new.txt"), 1},
        StartupCase{"UnreadableFile", {"secret.txt"},
                    [](const Sandbox& s) { fs::permissions(s.write_file("secret.txt", "x"), fs::perms::none); },
                    sudo_hint("Can't open file for reading.", "secret.txt"), 1, true},
        StartupCase{"UnwritableDirectory", {"locked/new.txt"},
                    [](const Sandbox& s) {
                      // The directory must exist before its permissions can be cut down.
                      make_dir(s, "locked");
                      // Write permission is missing for the owner and for others, while read and
                      // search stay. The program can therefore enter the directory, and only
                      // creating the file fails.
                      fs::permissions(s.work() / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                                               fs::perms::others_read | fs::perms::others_exec);
                    },
                    sudo_hint("Can't create file in this directory.", "locked/new.txt"), 1, true}),
    [](const ::testing::TestParamInfo<StartupCase>& info) { return info.param.name; });

// The program has to find out whether a new file can be created; a refused attempt must not leave
// a file in the directory.
TEST(StartupChecks, ProbeOfANewFileLeavesNothingBehindWhenItFails) {
  const Sandbox sandbox;
  fs::create_directories(sandbox.work() / "locked");
  fs::permissions(sandbox.work() / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                                 fs::perms::others_exec);
  // Built only after the directory is locked; run_unprivileged then changes this same command
  // before the session starts it.
  Command command = sandbox.plok({"locked/new.txt"});
  if (!run_unprivileged(command)) GTEST_SKIP() << "cannot run as an unprivileged user here";
  PtySession session(command, {24, 80});
  ASSERT_EQ(session.wait_exit(), exited_with(1));
  // Checked after the program has ended, so nothing can still be added or removed.
  EXPECT_TRUE(fs::is_empty(sandbox.work() / "locked"));
}

TEST(StartupChecks, FifoIsRefusedAndLeftUntouched) {
  const Sandbox sandbox;
  const fs::path fifo = sandbox.work() / "pipe";
  // Asserted because without the FIFO the name "pipe" would be just a new file, and the test would
  // check something else.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening the FIFO would block the program, so the deadline catches that fault too.
  PtySession session(sandbox.plok({"pipe"}), {24, 80});
  const auto status = session.wait_exit();
  ASSERT_TRUE(status) << "blocked on the FIFO\n" << session.report();
  EXPECT_EQ(*status, exited_with(1));
  EXPECT_EQ(session.output_lines(),
            lines({"I can only edit regular files. Please give me one:", "", "  plok <file>", ""}));
  // The type is checked on the path itself, so a FIFO replaced by a regular file of the same name
  // would fail here.
  EXPECT_TRUE(S_ISFIFO(mode_of(fifo)));
}

// The link exists but its target does not, so a check that follows links sees a missing file.
// Opening it for writing would create target.txt through the link, and cleaning up by name would
// delete the link.
TEST(StartupChecks, DanglingSymlinkIsNeitherWrittenThroughNorRemoved) {
  const Sandbox sandbox;
  const fs::path link = sandbox.work() / "link.txt";
  fs::create_symlink(sandbox.work() / "target.txt", link);
  PtySession session(sandbox.plok({"link.txt"}), {24, 80});
  ASSERT_EQ(session.wait_exit(), exited_with(1)) << session.report();
  // symlink_status does not follow the link, so this holds although the target is missing.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_FALSE(fs::exists(sandbox.work() / "target.txt"));
}

TEST(CommandLine, HelpDescribesEverySwitchAndEndsWithStatusZero) {
  const Sandbox sandbox;
  for (const char* help : {"--help", "-h"}) {
    // Runs with captured output instead of a terminal session, which keeps standard output and
    // standard error apart.
    const CapturedRun run = run_captured(sandbox.plok({help}));
    EXPECT_EQ(run.status, exited_with(0)) << help;
    for (const std::string& text : {version_text(), std::string("file path"), std::string("--headless"),
                                   std::string("bypass clipboard check"), std::string("--print"),
                                   std::string("print syntax highlighted text and exit"), std::string("--update"),
                                   std::string("update to latest version")}) {
      // Looks for each text anywhere in the output, so the layout and order of the help may change
      // freely.
      EXPECT_NE(run.out.find(text), std::string::npos) << help << " lacks " << text << "\n" << run.out;
    }
  }
}

// Covers an unknown long switch, two files at once, and an unknown short switch together with a
// file name. Standard output must stay empty, so that a script reading it never takes the usage
// text for data.
TEST(CommandLine, UsageErrorsPrintUsageOnStandardErrorWithStatusTwo) {
  const Sandbox sandbox;
  for (const auto& args : std::vector<std::vector<std::string>>{{"--bogus"}, {"one.txt", "two.txt"}, {"-x", "a"}}) {
    const CapturedRun run = run_captured(sandbox.plok(args));
    const std::string shown = args.front();
    EXPECT_EQ(run.status, exited_with(2)) << shown;
    EXPECT_EQ(run.out, "") << shown;
    // Leaves out the first letter so that both "Usage" and "usage" match.
    EXPECT_NE(run.err.find("sage"), std::string::npos) << shown << ": no usage line in\n" << run.err;
  }
}

// A file the user may read but not write (the tests usually run as root, so as "nobody").
class ReadOnlyPrompt : public ::testing::Test {
 protected:
  // The content is written first, because the mode set next takes write permission from the owner
  // too. Read permission for others is what lets "nobody" open the file.
  void SetUp() override {
    file_ = sandbox_.write_file("ro.txt", "first line\n");
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  // Returns an empty Command when the user cannot be changed. Each test checks argv and skips by
  // itself, since GTEST_SKIP leaves only the function it stands in.
  Command command(std::vector<std::string> args = {"ro.txt"}) {
    Command c = sandbox_.plok(std::move(args));
    if (!run_unprivileged(c)) return {};
    return c;
  }
  // The complete output up to the point where the program waits: the sudo hint, then the question
  // without a newline.
  static std::string prompt() { return sudo_hint("Can't open file for writing.", "ro.txt") + READ_ONLY_PROMPT; }

  Sandbox sandbox_;
  fs::path file_;
};

TEST_F(ReadOnlyPrompt, CtrlCQuitsWithStatusZero) {
  const Command c = command();
  if (c.argv.empty()) GTEST_SKIP() << "cannot run as an unprivileged user here";
  PtySession session(c, {24, 80});
  ASSERT_TRUE(session.wait_for_output(READ_ONLY_PROMPT)) << session.report();
  EXPECT_EQ(session.output_lines(), prompt());
  // The byte a terminal sends for Ctrl+C. It is typed only once the prompt is shown, so it answers
  // the prompt and not an earlier stage of the start.
  session.type("\x03");
  EXPECT_EQ(session.wait_exit(), exited_with(0)) << session.report();
}

TEST_F(ReadOnlyPrompt, EndOfInputQuitsWithStatusZero) {
  const Command c = command();
  if (c.argv.empty()) GTEST_SKIP() << "cannot run as an unprivileged user here";
  PtySession session(c, {24, 80});
  ASSERT_TRUE(session.wait_for_output(READ_ONLY_PROMPT)) << session.report();
  // Nothing is typed before it, because a terminal in line mode takes this character as end of
  // input only on an empty line.
  session.type("\x04");  // the terminal's end-of-file character
  EXPECT_EQ(session.wait_exit(), exited_with(0)) << session.report();
  // Also from a pipe that is simply empty.
  EXPECT_EQ(run_captured(c).status, exited_with(0));
}

TEST_F(ReadOnlyPrompt, EnterOpensTheFileReadOnly) {
  const Command c = command();
  if (c.argv.empty()) GTEST_SKIP() << "cannot run as an unprivileged user here";
  PtySession session(c, {24, 80});
  ASSERT_TRUE(session.wait_for_output(READ_ONLY_PROMPT)) << session.report();
  // The words before the carriage return must neither count as an answer nor turn up in the
  // editor; only Enter continues.
  session.type("typed text is ignored\r");
  ASSERT_TRUE(session.wait_for_text("first line")) << session.report();
  EXPECT_TRUE(session.screen().alt_screen());
  // Read-only: typed characters are refused while the cursor still moves. The move to the next
  // line shows that the keys before it were handled.
  const int first_row = session.screen().row_containing("first line").value_or(-1);
  // Waits for the cursor to reach a row. If the line was not found, the row is -1, which no cursor
  // can have, so the assertion fails instead of an empty optional being read.
  const auto cursor_on = [&](int row) {
    return session.wait_for([&](const VirtualScreen& s) { return s.cursor().row == row; });
  };
  ASSERT_TRUE(cursor_on(first_row)) << session.report();
  // An x, the escape sequence of the Down key, then two more letters. The cursor can reach the
  // second row only after the x was handled, so a missing "xfirst" then means that the x was
  // refused.
  session.type("x\x1b[Bqq");
  ASSERT_TRUE(cursor_on(first_row + 1)) << session.report();
  EXPECT_TRUE(session.screen().row_containing("first line"));
  EXPECT_FALSE(session.screen().row_containing("xfirst")) << session.report();
  EXPECT_FALSE(session.screen().row_containing("qq")) << session.report();
  EXPECT_TRUE(session.running());
}

// Print mode only reads, so the missing write permission must neither raise a question nor change
// the status.
TEST_F(ReadOnlyPrompt, PrintModeSkipsThePrompt) {
  const Command c = command({"--print", "ro.txt"});
  if (c.argv.empty()) GTEST_SKIP() << "cannot run as an unprivileged user here";
  const CapturedRun run = run_captured(c);
  EXPECT_EQ(run.status, exited_with(0));
  EXPECT_EQ(run.out.find("Can't open file for writing."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("first line"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace e2e

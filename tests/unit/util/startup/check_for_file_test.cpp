/*
 * Checks the decision made about a path before it is opened for editing: editable, refused with a
 * message and exit status, or a question about opening it read-only. Each result is flattened to
 * one string by describe(), and the expected value is built through the same function, so verdict,
 * status and text are compared together. The tests work on real entries in temporary directories
 * and also check that the probing leaves the file system as it was. Permission checks mean nothing
 * to root, so that test moves to a child process with an ordinary user id when needed.
 */
#include "util/startup/check_for_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "unit/util/temp_dir.h"
#include "util/documents/version.h"

namespace plok {
namespace {

namespace fs = std::filesystem;

// Joins the parts as verdict number, status and text, so a refusal with status 1 reads
// "<number>|1|<text>" and a mismatch prints in readable form.
std::string describe(const FileCheckResult& result) {
  return std::to_string(static_cast<int>(result.verdict)) + "|" +
         std::to_string(result.message.status) + "|" + result.message.text;
}

// FileCheckResult takes the verdict first and then the message, whose own order is text before
// status.
std::string expected(FileCheckVerdict verdict, int status, const std::string& text) {
  return describe({verdict, {text, status}});
}

const std::string EDITABLE = expected(FileCheckVerdict::Editable, 0, "");

// Status 1 is the usual exit code of a refusal; the call without a path passes 0, because it only
// shows how to run the program.
std::string refused(const std::string& text, int status = 1) {
  return expected(FileCheckVerdict::Refused, status, text);
}

// The path goes into the command as it is, so this helper fits only paths that need no shell
// quoting, such as those of the temporary directory.
std::string sudo_hint(const std::string& problem, const std::string& path) {
  return problem + "\nTry using sudo:\n\n    sudo plok " + path + "\n\n";
}

TEST(CheckForFile, NoPathShowsHowToRunWithStatusZero) {
  EXPECT_EQ(describe(evaluate_file("", false, false)),
            refused(get_version_info() + "\nI need a file to open. Run me like this:\n\n"
                    "  plok <file>\n\n", 0));
}

// The kind of entry is settled before any probe. Opening a pipe could block until another process
// opens the other end, and creating a file through a dangling link would make its target.
TEST(CheckForFile, DirectoriesAndOtherNonRegularEntriesAreRefusedUntouched) {
  TempDir dir;
  fs::create_directory(dir / "sub");
  fs::create_directory_symlink(dir / "sub", dir / "link-to-sub");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_symlink(dir / "nowhere", dir / "dangling");

  const std::string directory_message =
      refused("I can't handle directories. Please give me a file:\n\n  plok <file>\n\n");
  const std::string other_message =
      refused("I can only edit regular files. Please give me one:\n\n  plok <file>\n\n");
  // Neither flag may change the outcome: ignore_readonly takes both values here, and the last
  // argument is false for some entries and true for others.
  for (const bool ignore_readonly : {false, true}) {
    EXPECT_EQ(describe(evaluate_file(dir / "sub", ignore_readonly, false)), directory_message);
    EXPECT_EQ(describe(evaluate_file(dir / "link-to-sub", ignore_readonly, true)),
              directory_message);
    EXPECT_EQ(describe(evaluate_file(dir / "pipe", ignore_readonly, false)), other_message);
    EXPECT_EQ(describe(evaluate_file(dir / "dangling", ignore_readonly, true)), other_message);
    EXPECT_EQ(describe(evaluate_file("/dev/null", ignore_readonly, true)), other_message);
  }
  // The entries must survive the checks, and "nowhere" must not have come into being through the
  // link.
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
  EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST(CheckForFile, ExistingFileIsEditableAndLeftAsItWas) {
  TempDir dir;
  const std::string file = dir.write("notes.txt", "keep me");
  EXPECT_EQ(describe(evaluate_file(file, false, false)), EDITABLE);
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
}

// Whether a file can be created is found out by trying, so the directory has to be empty again
// afterwards.
TEST(CheckForFile, NewFileIsProbedAndNotLeftBehind) {
  TempDir dir;
  EXPECT_EQ(describe(evaluate_file(dir / "new.txt", false, false)), EDITABLE);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(CheckForFile, BareNameHasNoDirectoryPart) {
  TempDir dir;
  const fs::path previous = fs::current_path();
  // A bare name is resolved against the working directory, which belongs to the whole process. It
  // is put back before the expectations run, so later tests start from where they were.
  fs::current_path(dir.path());
  const std::string result = describe(evaluate_file("new.txt", false, false));
  fs::current_path(previous);
  EXPECT_EQ(result, EDITABLE);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(CheckForFile, MissingDirectoryPartIsNamed) {
  TempDir dir;
  // Two levels are missing, and the message names the full directory part rather than the first
  // missing level, which suits "mkdir -p".
  const std::string missing = dir / "no/such";
  EXPECT_EQ(describe(evaluate_file(missing + "/file.txt", false, false)),
            refused("Directory \"" + missing + "\" does not exist.\nCreate with:\n\n"
                    "    (sudo) mkdir -p " + missing + "\n\n"));
}

// The suggested command is copied into a shell: a path that needs quoting gets it, and control
// characters show in caret notation; a plain path stays as it is.
TEST(CheckForFile, SuggestedCommandsQuoteThePathOnlyWhenNeeded) {
  // `shown` is the directory as the sentence displays it and `word` is the same directory as one
  // shell argument. For "/no/it's" the word closes the quote, adds an escaped apostrophe and opens
  // the quote again, giving '/no/it'\''s'. The escape byte becomes the two characters "^[" in
  // both.
  struct Case {
    std::string directory;
    std::string shown;
    std::string word;
  } const cases[] = {
      {"/no/such-dir_1.0", "/no/such-dir_1.0", "/no/such-dir_1.0"},
      {"/no/my dir", "/no/my dir", "'/no/my dir'"},
      {"/no/$(touch x)", "/no/$(touch x)", "'/no/$(touch x)'"},
      {"/no/it's", "/no/it's", "'/no/it'\\''s'"},
      {"/no/\x1b[31mred", "/no/^[[31mred", "'/no/^[[31mred'"},
  };
  // The cases rely on there being no such directories under /no on the machine.
  for (const auto& c : cases) {
    EXPECT_EQ(describe(evaluate_file(c.directory + "/file.txt", false, false)),
              refused("Directory \"" + c.shown + "\" does not exist.\nCreate with:\n\n"
                      "    (sudo) mkdir -p " + c.word + "\n\n"))
        << c.directory;
  }
}

// The directory part exists, so the message about a missing directory does not apply; the attempt
// to create the file fails instead, even with the last argument true, since no user can create an
// entry below a regular file.
TEST(CheckForFile, DirectoryPartThatIsAFileFailsTheCreationProbe) {
  TempDir dir;
  const std::string path = dir.write("plain.txt", "") + "/new.txt";
  EXPECT_EQ(describe(evaluate_file(path, false, true)),
            refused(sudo_hint("Can't create file in this directory.", path)));
}

// Runs `check` as an ordinary user, in a child process when the tests run as root.
std::optional<std::string> as_ordinary_user(const std::function<std::string()>& check) {
  // An ordinary user needs no child process, and then the check runs directly.
  if (::getuid() != 0) return check();
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    // The group is changed first, because after giving up the root user id the process may no
    // longer change its group.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
    const std::string result = check();
    // The text is sent in a single write, and a short write counts as failure. The child leaves
    // through _exit so that it does not run the test program's exit handlers or flush buffers
    // copied from the parent.
    const bool written = ::write(fds[1], result.data(), result.size()) ==
                         static_cast<ssize_t>(result.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(fds[1]);
  std::string result;
  char chunk[4096];
  // Reading ends when no write end is open any more, which is why the parent closed its own copy
  // first. Draining the pipe before waiting also keeps a long result from blocking the child
  // forever.
  for (ssize_t got; (got = ::read(fds[0], chunk, sizeof chunk)) > 0;) result.append(chunk, got);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that could not drop its rights or send its text gives no result, and the caller skips
  // the test instead of failing it.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return result;
}

TEST(CheckForFile, AccessIsTestedForTheRealUserUnlessRoot) {
  TempDir dir;
  const auto open_to_all = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
  // The other user must be able to enter the temporary directory; otherwise every check would fail
  // at the directory and not at the file.
  fs::permissions(dir.path(), open_to_all);
  fs::create_directory(dir / "locked");
  // Taking the owner's write bit from 0755 leaves 0555, so neither the owner nor anyone else can
  // create a file there, root aside.
  fs::permissions(dir / "locked", open_to_all & ~fs::perms::owner_write);
  const std::string unreadable = dir.write("unreadable.txt", "x");
  const std::string unwritable = dir.write("unwritable.txt", "x");
  // The modes become 0200 and 0404. The read bit for others is needed when root made the files and
  // user 65534 checks them; the owner bits count when the tests run as an ordinary user.
  fs::permissions(unreadable, fs::perms::owner_write);
  fs::permissions(unwritable, fs::perms::owner_read | fs::perms::others_read);
  const std::string new_file = dir / "locked/new.txt";

  // A child can hand back only one string, so the seven results are joined with a separator and
  // compared in this order.
  const auto results = as_ordinary_user([&] {
    return describe(evaluate_file(unreadable, false, false)) + "\n--\n" +
           describe(evaluate_file(unreadable, true, false)) + "\n--\n" +
           describe(evaluate_file(unwritable, false, false)) + "\n--\n" +
           describe(evaluate_file(unwritable, true, false)) + "\n--\n" +
           describe(evaluate_file(unreadable, false, true)) + "\n--\n" +
           describe(evaluate_file(unwritable, false, true)) + "\n--\n" +
           describe(evaluate_file(new_file, false, false));
  });
  if (!results) GTEST_SKIP() << "cannot run as an ordinary user here";

  const std::string can_not_read = refused(sudo_hint("Can't open file for reading.", unreadable));
  // An unreadable file is refused with or without ignore_readonly, while an unwritable one leads
  // to the question and is accepted once the flag is set. The two checks with the last argument
  // true skip the access test and report editable.
  EXPECT_EQ(*results,
            can_not_read + "\n--\n" + can_not_read + "\n--\n" +
                expected(FileCheckVerdict::AskReadOnly, 1,
                         sudo_hint("Can't open file for writing.", unwritable)) +
                "\n--\n" + EDITABLE + "\n--\n" + EDITABLE + "\n--\n" + EDITABLE + "\n--\n" +
                refused(sudo_hint("Can't create file in this directory.", new_file)));
}

}  // namespace
}  // namespace plok

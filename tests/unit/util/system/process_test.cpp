/*
 * Runs small shell commands through run_process and compares what comes back: whether the program
 * started, its exit status, and its captured output and error. ProcessOptions carries the input,
 * the extra descriptors, the environment and the working directory into the child. One test looks
 * at create_anonymous_file alone, whose descriptors another test hands to a child.
 */
#include "util/system/process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "unit/util/temp_dir.h"
#include "util/system/anonymous_file.h"

namespace plok {
namespace {

TEST(RunProcess, CapturesOutputAndExitStatus) {
  const auto result = run_process({"sh", "-c", "printf out; printf err >&2; exit 3"});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->exit_status, 3);
  EXPECT_EQ(result->output, "out");
  EXPECT_EQ(result->error, "") << "standard error is discarded unless asked for";

  ProcessOptions with_error;
  with_error.capture_error = true;
  const auto both = run_process({"sh", "-c", "printf out; printf err >&2"}, with_error);
  ASSERT_TRUE(both);
  EXPECT_TRUE(both->succeeded());
  EXPECT_EQ(both->error, "err");
}

TEST(RunProcess, ArgumentsReachTheProgramLiterally) {
  const std::string tricky = "a b; $(echo no) 'q' \"d\" *";
  const auto result = run_process({"printf", "%s", tricky});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->output, tricky);
}

TEST(RunProcess, LargeInputAndOutputFlowAtTheSameTime) {
  // Bigger than any pipe buffer in both directions: writing all input before reading would hang.
  ProcessOptions options;
  // The input is a run of consecutive numbers, not one repeated byte, so a lost, doubled or
  // swapped chunk would show in the comparison.
  options.input.reserve(4 << 20);
  for (int i = 0; options.input.size() < (4u << 20); ++i) options.input += std::to_string(i) + "\n";
  const auto result = run_process({"cat"}, options);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->output, options.input);
}

TEST(RunProcess, ProgramThatIgnoresItsInputDoesNotKillTheCaller) {
  ProcessOptions options;
  // One MiB does not fit in a default Linux pipe, so the writer is still busy when the program
  // exits unread. That write raises SIGPIPE, whose default action would end this test process.
  options.input.assign(1 << 20, 'x');
  const auto result = run_process({"true"}, options);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->exit_status, 0);
  // No SIGPIPE may be left pending for the caller either.
  sigset_t pending;
  // sigpending shows signals that were raised while blocked; one left here would strike as soon as
  // the caller unblocked it.
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

TEST(RunProcess, MissingProgramCannotStart) {
  // A failed start gives an empty result, not an exit status such as the shell's 127. An empty
  // argument list counts as a failed start too.
  EXPECT_FALSE(run_process({"plok-no-such-program-here"}));
  EXPECT_FALSE(run_process({}));
}

TEST(RunProcess, SignalEndsAreReportedAbove128) {
  // The shell sends the signal to itself through $$, so it dies without an exit code of its own;
  // SIGTERM is 15, which gives 143.
  const auto result = run_process({"sh", "-c", "kill -TERM $$"});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->exit_status, 128 + SIGTERM);
}

TEST(RunProcess, TheProgramInheritsNoOtherDescriptors) {
  const int leaked = ::open("/dev/null", O_RDONLY);  // deliberately without close-on-exec
  // Descriptors 0 to 2 are the child's standard streams and would be open there in any case.
  ASSERT_GE(leaked, 3);
  const std::string fd = "/proc/self/fd/" + std::to_string(leaked);
  const auto result = run_process({"sh", "-c", "test -e " + fd + " && echo open || echo closed"});
  ::close(leaked);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->output, "closed\n");
}

TEST(RunProcess, PassedDescriptorsAndVariablesReachTheProgram) {
  const auto first = create_anonymous_file();
  const auto second = create_anonymous_file();
  ASSERT_TRUE(first && second);
  ASSERT_EQ(::write(first->get(), "one", 3), 3);
  ASSERT_EQ(::write(second->get(), "two", 3), 3);
  ProcessOptions options;
  // The order in this list sets the numbers in the child, counting from 3: second becomes 3 and
  // first becomes 4, hence "twoone". Nothing sits at 5.
  options.passed_fds = {second->get(), first->get()};
  options.environment = {{"PLOK_TEST_VALUE", "a=b c"}, {"HOME", "/elsewhere"}};
  const auto result =
      run_process({"sh", "-c", "cat /dev/fd/3 /dev/fd/4; echo \" $PLOK_TEST_VALUE $HOME\"; test -e /dev/fd/5 || echo no5"},
                  options);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->output, "twoone a=b c /elsewhere\nno5\n");
}

TEST(AnonymousFile, LeavesNoNameInTheTemporaryDirectory) {
  TempDir dir;
  const char* old = std::getenv("TMPDIR");
  // Copied because setenv may invalidate the string getenv returned. Afterwards old only tells
  // whether the variable was set. It is restored before the assertions, which could leave the test
  // early.
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", dir.path().c_str(), 1);
  const auto file = create_anonymous_file();
  old ? ::setenv("TMPDIR", saved.c_str(), 1) : ::unsetenv("TMPDIR");
  ASSERT_TRUE(file);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "a process ending now would leave it behind";
  struct stat info {};
  ASSERT_EQ(::fstat(file->get(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(RunProcess, RunsInTheGivenDirectory) {
  ProcessOptions options;
  options.working_directory = "/";
  const auto result = run_process({"pwd"}, options);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->output, "/\n");
}

}  // namespace
}  // namespace plok

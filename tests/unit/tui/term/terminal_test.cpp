/*
 * Drives a terminal object through a pseudo-terminal: the slave end plays the real terminal, and
 * the master end shows what was sent to it. The fixture records the line settings before any
 * Terminal exists, so tests can compare settings as well as escape sequences after teardown.
 * Received bytes pile up in one string, which later expectations rely on. The exit tests run in
 * forked children, because each of those ends its process.
 */
#include "tui/term/terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "test_deadline.h"

namespace tui {
namespace {

// Alternate screen, hidden cursor, button and drag mouse reports, SGR mouse coordinates, bracketed
// paste. RESTORE switches the same modes off in the opposite order, so a new mode belongs in both
// strings, mirrored.
constexpr std::string_view SET_UP = "\x1b[?1049h\x1b[?25l\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?2004h";
constexpr std::string_view RESTORE = "\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[?25h\x1b[?1049l";

class Pty : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize ws{};
    ws.ws_col = 100;
    ws.ws_row = 30;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    // Must come before a Terminal is built on slave_, since expect_cooked() treats this snapshot
    // as the untouched state.
    ASSERT_EQ(tcgetattr(slave_, &cooked_), 0);
  }
  void TearDown() override {
    close(master_);
    close(slave_);
  }

  // What the terminal received, read until `marker` arrives or a deadline passes.
  std::string read_until(std::string_view marker) {
    // The deadline bounds the whole call and poll waits in 100 ms slices, so missing output ends
    // in a failed comparison, not a hang. received_ carries over between calls, so a later call
    // returns the earlier output too.
    const auto deadline = std::chrono::steady_clock::now() + test_support::DEADLINE;
    while (received_.find(marker) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) received_.append(buffer, static_cast<std::size_t>(n));
    }
    return received_;
  }

  termios attributes() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }

  void expect_cooked() const {
    const termios now = attributes();
    EXPECT_EQ(now.c_lflag, cooked_.c_lflag);
    EXPECT_EQ(now.c_iflag, cooked_.c_iflag);
    EXPECT_EQ(now.c_oflag, cooked_.c_oflag);
  }

  int master_ = -1;
  int slave_ = -1;
  termios cooked_{};
  std::string received_;
};

TEST_F(Pty, SetsUpRawFullScreenModeAndRestoresItInReverse) {
  {
    Terminal terminal(slave_, slave_);
    const termios raw = attributes();
    EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
    EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON));
    EXPECT_EQ(read_until(SET_UP), SET_UP);
    EXPECT_EQ(terminal.size(), (Size{100, 30}));
    EXPECT_EQ(terminal.input_fd(), slave_);
    EXPECT_THROW(Terminal(slave_, slave_), std::logic_error);  // one at a time
  }
  expect_cooked();
  EXPECT_EQ(read_until(RESTORE), std::string(SET_UP) + std::string(RESTORE));
  Terminal again(slave_, slave_);  // the slot is free again
}

TEST_F(Pty, WriteDeliversLargeOutputWhole) {
  // The payload is 200003 bytes, more than a pty buffers, so the reader has to drain the master
  // while write() is in progress. The filler is lower case, so "END" cannot match early. received_
  // belongs to the reader until join().
  Terminal terminal(slave_, slave_);
  std::string big;
  for (int i = 0; i < 200000; ++i) big += static_cast<char>('a' + i % 26);
  big += "END";
  std::thread reader([&] { read_until("END"); });
  terminal.write(big);
  reader.join();
  EXPECT_EQ(received_.substr(SET_UP.size()), big);
}

TEST(Terminal, RefusesSomethingThatIsNoTerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Neither pipe end is a terminal, so the constructor must throw, and the test still has to close
  // both descriptors itself.
  EXPECT_THROW(Terminal(fds[0], fds[1]), std::system_error);
  close(fds[0]);
  close(fds[1]);
}

TEST(Terminal, OutputEncodingFollowsTheLocale) {
  // LC_ALL overrides LC_CTYPE and LANG, so the result does not depend on the environment the test
  // is started in.
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(Terminal::output_encoding(), "UTF-8");
  unsetenv("LC_ALL");
}

// Each way out of a process ends it as it would have ended anyway (signal 0: exit status 3),
// after the terminal has been put back.
TEST_F(Pty, EveryWayOutRestoresTheTerminal) {
  struct Case {
    const char* name;
    void (*die)();
    int signal;
  };
  const Case cases[] = {
      {"SIGINT", [] { raise(SIGINT); }, SIGINT},
      {"SIGTERM", [] { raise(SIGTERM); }, SIGTERM},
      {"SIGHUP", [] { raise(SIGHUP); }, SIGHUP},
      {"SIGQUIT", [] { raise(SIGQUIT); }, SIGQUIT},
      {"SIGSEGV", [] { raise(SIGSEGV); }, SIGSEGV},
      {"SIGBUS", [] { raise(SIGBUS); }, SIGBUS},
      {"SIGFPE", [] { raise(SIGFPE); }, SIGFPE},
      {"SIGILL", [] { raise(SIGILL); }, SIGILL},
      {"abort", [] { std::abort(); }, SIGABRT},
      {"exit", [] { std::exit(3); }, 0},
      // A thread escapes the test framework's own catch-all, so the exception is really uncaught.
      {"uncaught exception", [] { std::thread([] { throw std::runtime_error("boom"); }).join(); }, SIGABRT},
  };
  for (const auto& c : cases) {
    // Output accumulates, so without this the previous case's sequences would precede this one's
    // and the exact comparison would fail.
    received_.clear();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      close(STDERR_FILENO);  // the terminate handler's message is not ours to see
      // std::exit does not destroy locals, and neither does death by a signal, so the restore
      // cannot come from this object's destructor.
      Terminal terminal(slave_, slave_);
      c.die();
      // Reached just when die() returned. Status 0 satisfies neither branch below, so a way out
      // that fails to end the process is reported.
      _exit(0);
    }
    int status = 0;
    // Waiting before reading works because the child sends just the two short sequences, which fit
    // in the pty's buffer.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (c.signal == 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << c.name;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status)) << c.name;
      EXPECT_EQ(WTERMSIG(status), c.signal) << c.name;
    }
    expect_cooked();
    EXPECT_EQ(read_until(RESTORE), std::string(SET_UP) + std::string(RESTORE)) << c.name;
  }
}

}  // namespace
}  // namespace tui

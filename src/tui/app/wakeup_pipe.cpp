/*
 * Turns signals and wake requests into single bytes in a pipe, so that a poll() on its read end
 * returns and drain() tells why. Each guard installs its handlers on construction and puts the
 * previous ones back on destruction. The handlers reach the pipe through file-level variables,
 * which also hold the saved actions, so only one guard of each kind may live at a time, and the
 * pipe must outlive it.
 */
#include "tui/app/wakeup_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>
#include <system_error>

namespace tui {
namespace {

std::atomic<int> resize_fd{-1};
struct sigaction previous_winch;

extern "C" void on_winch(int) {
  // The handler can interrupt code between a failed call and its check of errno, so the value is
  // put back after write().
  const int saved = errno;
  const int fd = resize_fd.load();
  if (fd >= 0) {
    const char c = WakeupPipe::RESIZE;
    [[maybe_unused]] const auto n = ::write(fd, &c, 1);
  }
  errno = saved;
}

// SIGINT comes only from kill: in raw mode Ctrl+C is a key.
constexpr int TERMINATION_SIGNALS[] = {SIGHUP, SIGTERM, SIGQUIT, SIGINT};
std::atomic<int> terminate_fd{-1};
std::atomic<int> termination_signal{0};
struct sigaction previous_termination[std::size(TERMINATION_SIGNALS)];
struct sigaction previous_pipe;

extern "C" void on_termination(int signal_number) {
  const int saved = errno;
  int none = 0;
  // Stores a number only while the slot holds 0: after SIGTERM, a following SIGHUP finds 15 there
  // and leaves it. This precedes the write, so a reader woken by the byte finds the number in
  // place.
  termination_signal.compare_exchange_strong(none, signal_number);
  const int fd = terminate_fd.load();
  if (fd >= 0) {
    const char c = WakeupPipe::TERMINATE;
    [[maybe_unused]] const auto n = ::write(fd, &c, 1);
  }
  errno = saved;
}

}  // namespace

WakeupPipe::WakeupPipe() {
  // Non-blocking at both ends: drain() ends at an empty pipe instead of waiting, and a handler
  // cannot hang on a full one.
  if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
}

WakeupPipe::~WakeupPipe() {
  ::close(fds_[0]);
  ::close(fds_[1]);
}

void WakeupPipe::wake(char reason) const {
  // A full pipe already holds a wake-up; losing this byte loses nothing.
  [[maybe_unused]] const auto n = ::write(fds_[1], &reason, 1);
}

std::string WakeupPipe::drain() const {
  std::string out;
  char buf[256];
  while (true) {
    const auto n = ::read(fds_[0], buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  return out;
}

WakeupPipe::ResizeSignal::ResizeSignal(const WakeupPipe& pipe) {
  // Set before the handler is installed, so that the first signal already finds a descriptor to
  // write to.
  resize_fd = pipe.fds_[1];
  struct sigaction sa {};
  sa.sa_handler = on_winch;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, &previous_winch);
}

WakeupPipe::ResizeSignal::~ResizeSignal() {
  // The handler goes before the descriptor is cleared; in the other order a resize arriving in
  // between would be dropped.
  sigaction(SIGWINCH, &previous_winch, nullptr);
  resize_fd = -1;
}

WakeupPipe::TerminationSignals::TerminationSignals(const WakeupPipe& pipe) {
  // Cleared before the handlers go in: a number left by an earlier guard would show in signal()
  // and keep the exchange from storing a new one.
  termination_signal = 0;
  terminate_fd = pipe.fds_[1];
  struct sigaction sa {};
  sa.sa_handler = on_termination;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(TERMINATION_SIGNALS); ++i) {
    sigaction(TERMINATION_SIGNALS[i], &sa, &previous_termination[i]);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previous_pipe);
}

WakeupPipe::TerminationSignals::~TerminationSignals() {
  for (std::size_t i = 0; i < std::size(TERMINATION_SIGNALS); ++i) {
    sigaction(TERMINATION_SIGNALS[i], &previous_termination[i], nullptr);
  }
  sigaction(SIGPIPE, &previous_pipe, nullptr);
  terminate_fd = -1;
}

int WakeupPipe::TerminationSignals::signal() const { return termination_signal.load(); }

}  // namespace tui

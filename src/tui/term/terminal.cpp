/*
 * Puts a terminal into full-screen raw mode and takes it back out by one of two paths. On the
 * normal path restore() runs the undo closures, newest first. The other path is a global record of
 * plain data, filled in by the same set-up steps, which the signal, terminate and exit handlers
 * write out without touching the Terminal object. Once the armed flag is cleared,
 * emergency_restore() does nothing. install_handlers() has to run before the other steps, because
 * it resets the record they fill.
 */
#include "tui/term/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <system_error>

namespace tui {
namespace {

// An index here is also an index into previous_actions, so saving and reinstating walk this array
// in the same order.
constexpr std::array RESTORE_SIGNALS = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// What a signal handler needs to put the terminal back, prepared in advance because a handler
// may only call async-signal-safe functions.
struct EmergencyRestore {
  std::atomic<bool> armed{false};
  int in_fd = -1;
  int out_fd = -1;
  termios saved{};
  bool has_saved = false;
  std::array<char, 256> bytes{};
  std::size_t length = 0;
  std::array<struct sigaction, RESTORE_SIGNALS.size()> previous_actions{};
  std::terminate_handler previous_terminate = nullptr;
};

EmergencyRestore emergency;  // the one terminal in full-screen mode

void emergency_restore() {
  // The exchange lets a single caller through, so when terminate ends in abort, the SIGABRT
  // handler does not restore a second time.
  if (!emergency.armed.exchange(false)) return;
  std::size_t done = 0;
  while (done < emergency.length) {
    const ssize_t n = ::write(emergency.out_fd, emergency.bytes.data() + done, emergency.length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (emergency.has_saved) tcsetattr(emergency.in_fd, TCSAFLUSH, &emergency.saved);
}

void on_signal(int signal_number) {
  const int saved_errno = errno;
  emergency_restore();
  // Die of the same signal with its default action, so the exit status tells the truth.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  errno = saved_errno;
  // The signal is blocked while its own handler runs, so the raised one stays pending and ends the
  // process once this handler returns.
  raise(signal_number);
}

[[noreturn]] void on_terminate() {
  emergency_restore();
  if (emergency.previous_terminate) emergency.previous_terminate();
  std::abort();
}

}  // namespace

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A full non-blocking descriptor is waited on without a timeout instead of spinning on
      // write.
      pollfd waiting{fd, POLLOUT, 0};
      poll(&waiting, 1, -1);
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

Terminal::Terminal(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  if (emergency.armed.load()) throw std::logic_error("a Terminal is already active");
  termios current{};
  // Probing before anything is installed means that a descriptor that is no terminal throws with
  // nothing to undo.
  if (tcgetattr(in_fd_, &current) != 0) throw std::system_error(errno, std::generic_category(), "tcgetattr");
  emergency.in_fd = in_fd_;
  emergency.out_fd = out_fd_;
  install_handlers();
  try {
    enter_raw_mode();
    step("\x1b[?1049h", "\x1b[?1049l");          // alternate screen
    step("\x1b[?25l", "\x1b[?25h");              // hidden cursor
    step("\x1b[?1000h\x1b[?1002h\x1b[?1006h", "\x1b[?1006l\x1b[?1002l\x1b[?1000l");  // mouse
    step("\x1b[?2004h", "\x1b[?2004l");          // bracketed paste
  } catch (...) {
    // The destructor does not run when the constructor throws, so the steps already taken are
    // undone here.
    restore();
    throw;
  }
}

Terminal::~Terminal() { restore(); }

void Terminal::restore() {
  // Disarmed first, so a signal during the undo steps does not write the same sequences again.
  emergency.armed.store(false);
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
  undo_.clear();
}

void Terminal::install_handlers() {
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < RESTORE_SIGNALS.size(); ++i) {
    sigaction(RESTORE_SIGNALS[i], &action, &emergency.previous_actions[i]);
  }
  emergency.previous_terminate = std::set_terminate(on_terminate);
  // std::exit skips the destructors of locals, so it gets the emergency path too.
  static const bool at_exit_registered = std::atexit([] { emergency_restore(); }) == 0;
  (void)at_exit_registered;
  emergency.length = 0;
  emergency.has_saved = false;
  // Armed last, once the length and has_saved left by an earlier Terminal are cleared; a signal
  // before this point ends the process without writing anything.
  emergency.armed.store(true);
  undo_.push_back([] {
    std::set_terminate(emergency.previous_terminate);
    for (std::size_t i = 0; i < RESTORE_SIGNALS.size(); ++i) {
      sigaction(RESTORE_SIGNALS[i], &emergency.previous_actions[i], nullptr);
    }
  });
}

void Terminal::enter_raw_mode() {
  termios saved{};
  if (tcgetattr(in_fd_, &saved) != 0) throw std::system_error(errno, std::generic_category(), "tcgetattr");
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);  // Ctrl+C is a key
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // With these two values read() waits for at least one byte and uses no timer.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(in_fd_, TCSAFLUSH, &raw) != 0) throw std::system_error(errno, std::generic_category(), "tcsetattr");
  emergency.saved = saved;
  emergency.has_saved = true;
  undo_.push_back([fd = in_fd_, saved] {
    emergency.has_saved = false;
    tcsetattr(fd, TCSAFLUSH, &saved);
  });
}

// Writes `enable` and registers `disable`, also for the emergency path.
void Terminal::step(std::string_view enable, std::string_view disable) {
  // Prepending gives the reverse order: after the first two steps the string shows the cursor,
  // then leaves the alternate screen.
  restore_bytes_.insert(0, disable);
  if (restore_bytes_.size() <= emergency.bytes.size()) {
    std::memcpy(emergency.bytes.data(), restore_bytes_.data(), restore_bytes_.size());
    emergency.length = restore_bytes_.size();
  }
  undo_.push_back([fd = out_fd_, disable = std::string(disable)] { write_all(fd, disable); });
  write_all(out_fd_, enable);
}

Size Terminal::size() const {
  for (const int fd : {out_fd_, in_fd_}) {
    winsize ws{};
    // Zero columns or rows count as unknown. The input descriptor still gives an answer when
    // output is, say, a pipe.
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) return {ws.ws_col, ws.ws_row};
  }
  return {};
}

void Terminal::write(std::string_view bytes) { write_all(out_fd_, bytes); }

std::string Terminal::output_encoding() {
  // nl_langinfo reports on the current locale, so this must come first; the setting holds for the
  // whole process.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset ? codeset : "";
}

}  // namespace tui

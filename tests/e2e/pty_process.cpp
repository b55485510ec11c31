/*
 * Starts a command on a new pseudo-terminal and gives the parent its master side for input,
 * output, resizing and mode queries. The constructor forks; after that, master_ and pid_ are the
 * shared state of all methods. status_ stays empty until poll_exit() has reaped the child, and it
 * decides whether the pid may still be signalled or waited for. A closed master is marked by -1,
 * which read_some() and the destructor check.
 */
#include "pty_process.h"

#include <errno.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <system_error>

namespace e2e {

namespace {

winsize to_winsize(TermSize size) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(size.rows);
  ws.ws_col = static_cast<unsigned short>(size.cols);
  return ws;
}

// Runs in the forked child and leaves only through execve() or _exit(). Unlike exit(), _exit()
// does not flush stdio buffers or run exit handlers copied from the test process. Status 126 means
// that chdir failed, 127 that execve did.
[[noreturn]] void exec_child(const ExecArgs& args) {
  // Tests send SIGINT through the terminal; the child must not inherit an ignored disposition.
  signal(SIGINT, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  if (args.cwd() != nullptr && chdir(args.cwd()) != 0) _exit(126);
  execve(args.path(), args.argv(), args.envp());
  _exit(127);
}

}  // namespace

PtyProcess::PtyProcess(const Command& command, TermSize size) {
  // Built before the fork, so the child has its argument arrays ready and need not allocate memory
  // between fork and exec.
  const ExecArgs args(command);
  winsize ws = to_winsize(size);
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "forkpty");
  if (pid_ == 0) exec_child(args);
}

PtyProcess::~PtyProcess() {
  // Once the child has been reaped, its pid may belong to another process, so it must not be
  // killed or waited for again.
  if (!status_) {
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (master_ >= 0) close(master_);
}

void PtyProcess::write(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "write to pty");
    }
    // The terminal may accept only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void PtyProcess::hang_up() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

std::optional<std::string> PtyProcess::read_some(std::chrono::milliseconds timeout) {
  if (master_ < 0) return std::nullopt;
  pollfd pfd{master_, POLLIN, 0};
  const int ready = poll(&pfd, 1, static_cast<int>(timeout.count()));
  if (ready < 0) {
    if (errno == EINTR) return std::string();
    throw std::system_error(errno, std::generic_category(), "poll pty");
  }
  // An empty string means "nothing yet" and lets the caller poll again; nullopt means that no more
  // output will come.
  if (ready == 0) return std::string();
  char buffer[65536];
  const ssize_t got = ::read(master_, buffer, sizeof buffer);
  if (got > 0) return std::string(buffer, static_cast<std::size_t>(got));
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return std::string();
  return std::nullopt;  // EIO: every holder of the slave side has closed it
}

void PtyProcess::resize(TermSize size) const {
  const winsize ws = to_winsize(size);
  if (ioctl(master_, TIOCSWINSZ, &ws) != 0) throw std::system_error(errno, std::generic_category(), "TIOCSWINSZ");
}

void PtyProcess::send_signal(int signal) const {
  if (!status_) kill(pid_, signal);
}

unsigned PtyProcess::local_flags() const {
  termios settings{};
  if (tcgetattr(master_, &settings) != 0) throw std::system_error(errno, std::generic_category(), "tcgetattr");
  return settings.c_lflag;
}

std::optional<ExitStatus> PtyProcess::poll_exit() {
  // A child can be reaped only once, so later calls answer from the stored status.
  if (status_) return status_;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = ExitStatus::from_wait_status(status);
  return status_;
}

}  // namespace e2e

/*
 * Runs a command with its three standard streams on pipes and collects what it prints until both
 * outputs close or the deadline passes. The child is spawned first, then its input is written and
 * closed, then both outputs are read together so that neither can fill up and block the child. At
 * the end the child is reaped and its status recorded.
 */
#include "captured_run.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <system_error>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Both ends close on destruction.
struct Pipe {
  std::array<int, 2> fds{-1, -1};
  Pipe() {
    // Close-on-exec keeps these ends out of the child, while the copies made by dup2 lack the flag
    // and survive. A child holding the write end of its own input would never see that input end.
    if (pipe2(fds.data(), O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe2");
  }
  ~Pipe() {
    close_end(0);
    close_end(1);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int read_end() const { return fds[0]; }
  int write_end() const { return fds[1]; }
  void close_end(int which) {
    if (fds[which] >= 0) close(fds[which]);
    // Marks the end as closed, so the destructor does not close a number that may be in use again.
    fds[which] = -1;
  }
};

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  void dup_to(int fd, int target) { posix_spawn_file_actions_adddup2(&actions_, fd, target); }
  void chdir_to(const char* dir) { posix_spawn_file_actions_addchdir_np(&actions_, dir); }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

pid_t spawn(const Command& command, Pipe& in, Pipe& out, Pipe& err) {
  const ExecArgs args(command);
  SpawnActions actions;
  actions.dup_to(in.read_end(), STDIN_FILENO);
  actions.dup_to(out.write_end(), STDOUT_FILENO);
  actions.dup_to(err.write_end(), STDERR_FILENO);
  if (args.cwd() != nullptr) actions.chdir_to(args.cwd());
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, args.path(), actions.get(), nullptr, args.argv(), args.envp());
  // posix_spawn returns the error number instead of setting errno.
  if (failed != 0) throw std::system_error(failed, std::generic_category(), "posix_spawn");
  in.close_end(0);
  // As long as this process held the write ends of the outputs, reading them would never reach end
  // of file.
  out.close_end(1);
  err.close_end(1);
  return pid;
}

}  // namespace

CapturedRun run_captured(const Command& command, const std::string& input, std::chrono::milliseconds deadline) {
  Pipe in, out, err;
  const pid_t pid = spawn(command, in, out, err);
  // Small inputs fit the pipe buffer; the program may exit without reading them.
  const auto ignore_pipe = signal(SIGPIPE, SIG_IGN);
  if (!input.empty() && write(in.write_end(), input.data(), input.size()) < 0 && errno != EPIPE) {
    signal(SIGPIPE, ignore_pipe);
    throw std::system_error(errno, std::generic_category(), "write stdin");
  }
  signal(SIGPIPE, ignore_pipe);
  in.close_end(1);

  CapturedRun run;
  const auto until = Clock::now() + deadline;
  std::array<pollfd, 2> streams{pollfd{out.read_end(), POLLIN, 0}, pollfd{err.read_end(), POLLIN, 0}};
  std::array<std::string*, 2> sinks{&run.out, &run.err};
  bool timed_out = false;
  while (streams[0].fd >= 0 || streams[1].fd >= 0) {
    // One deadline covers all the reading, so each wait gets only the rest: of 5000 ms, 3800 after
    // 1200.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    if (poll(streams.data(), streams.size(), static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (std::size_t i = 0; i < streams.size(); ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(streams[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        // poll skips negative descriptors, and the loop ends once both are -1.
        streams[i].fd = -1;  // the Pipe still owns and closes it
      }
    }
  }
  // Killed first, or the wait below could last as long as the child does.
  if (timed_out) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = timed_out ? ExitStatus{} : ExitStatus::from_wait_status(status);
  return run;
}

}  // namespace e2e

/*
 * Runs a program to its end, feeding its standard input and collecting or redirecting its outputs.
 * run_process makes the pipes, records what the child does with its descriptors, spawns it, closes
 * its own copies of the child's ends, and then lets exchange_data move the data before Child
 * collects the exit status. That order matters: the outputs reach their end once the write ends
 * are closed everywhere, and waiting before draining could block both sides on a full pipe. Small
 * guard classes release the spawn settings, the signal mask and the child on every return path.
 */
#include "util/system/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <functional>
#include <string_view>

#include "util/system/unique_fd.h"

extern char** environ;

namespace plok {
namespace {

struct Pipe {
  UniqueFd read_end;
  UniqueFd write_end;
};

std::optional<Pipe> make_pipe() {
  int fds[2];
  // Close-on-exec keeps both ends out of programs started elsewhere in the process. The copies
  // that dup2 places on the child's standard descriptors do not have the flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// Records steps that the child carries out in the order they were added, before the program
// starts. Nothing happens to the editor's own descriptors.
class SpawnFileActions {
 public:
  SpawnFileActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
  ~SpawnFileActions() {
    if (ok_) ::posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnFileActions(const SpawnFileActions&) = delete;
  SpawnFileActions& operator=(const SpawnFileActions&) = delete;

  void dup_to(int fd, int target) { check(::posix_spawn_file_actions_adddup2(&actions_, fd, target)); }
  void open_null(int target, int flags) {
    check(::posix_spawn_file_actions_addopen(&actions_, target, "/dev/null", flags, 0));
  }
  // The program gets none of the editor's other descriptors, even those opened without
  // close-on-exec; xclip lives on in the background and would hold them.
  void close_from(int lowest) { check(::posix_spawn_file_actions_addclosefrom_np(&actions_, lowest)); }
  void change_directory(const std::string& dir) {
    check(::posix_spawn_file_actions_addchdir_np(&actions_, dir.c_str()));
  }
  bool ok() const { return ok_; }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  // One failed step makes the whole list unusable for good, so the caller can add everything and
  // ask ok() once at the end.
  void check(int rc) { ok_ = ok_ && rc == 0; }
  posix_spawn_file_actions_t actions_{};
  bool ok_ = false;
};

// The child starts with default signal handling and no blocked signals, whatever the editor set.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    ok_ = ::posix_spawnattr_init(&attributes_) == 0;
    if (!ok_) return;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (const int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) sigaddset(&defaults, sig);
    // The flags are what puts the mask and the default set into effect; without them posix_spawn
    // ignores both values.
    ok_ = ::posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
          ::posix_spawnattr_setsigdefault(&attributes_, &defaults) == 0 &&
          ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
  }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  bool ok() const { return ok_; }
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_{};
  bool ok_ = false;
};

// A write to a pipe whose reader is gone must fail with EPIPE instead of killing the editor:
// SIGPIPE is blocked in this thread while the guard lives, and one raised meanwhile is taken back.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE that was already pending comes from somewhere else, so the destructor must leave
    // it in place.
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &block, &old_mask_);
  }
  ~SigpipeGuard() {
    if (!was_pending_) {
      sigset_t pipe_only;
      sigemptyset(&pipe_only);
      sigaddset(&pipe_only, SIGPIPE);
      const timespec no_wait{0, 0};
      // Takes a pending SIGPIPE without waiting; with none pending the call fails with EAGAIN and
      // the loop ends. This has to come before the old mask is restored, because unblocking would
      // deliver the signal.
      while (sigtimedwait(&pipe_only, nullptr, &no_wait) == -1 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
  }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  sigset_t old_mask_{};
  bool was_pending_ = false;
};

// Waits for the child on every way out, so no zombie is left behind.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  ~Child() {
    if (pid_ > 0) wait();
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Returns the exit code, or 128 plus the signal number as shells do: a child killed by SIGKILL
  // (9) gives 137. The result is -1 when the status cannot be had.
  int wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) == -1) {
      if (errno != EINTR) {
        pid_ = -1;
        return -1;
      }
    }
    // The child is collected now and its pid may be reused, so the destructor must not wait for it
    // again.
    pid_ = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
  }

 private:
  pid_t pid_;
};

// Feeds the input and drains both outputs at once, so a program that writes much before it
// reads everything cannot dead-lock with the editor.
void exchange_data(UniqueFd input_fd, const std::string& input, UniqueFd output_fd, std::string& output,
                   const std::function<void(std::string_view)>& output_sink, UniqueFd error_fd, std::string& error) {
  std::size_t written = 0;
  // With nothing to send, the pipe is closed at once and the child reads end of file instead of
  // waiting for input.
  if (input_fd && input.empty()) input_fd.reset();
  // A blocking write of a long input would stall here while the child is itself stuck on a full
  // output pipe. Non-blocking, it takes what fits: of 100000 bytes with room for 65536, the rest
  // waits for a later round.
  if (input_fd) ::fcntl(input_fd.get(), F_SETFL, ::fcntl(input_fd.get(), F_GETFL) | O_NONBLOCK);

  using Sink = std::function<void(std::string_view)>;
  // A caller's sink takes the place of the string, so `output` stays empty then.
  const Sink to_output = output_sink ? output_sink : Sink([&output](std::string_view piece) { output.append(piece); });
  const Sink to_error = [&error](std::string_view piece) { error.append(piece); };
  std::array<char, 65536> chunk;
  while (input_fd || output_fd || error_fd) {
    // Built anew in each round, because streams are closed one by one as the loop goes on.
    std::array<pollfd, 3> fds{pollfd{input_fd.get(), POLLOUT, 0}, pollfd{output_fd.get(), POLLIN, 0},
                              pollfd{error_fd.get(), POLLIN, 0}};
    // There is no time limit: the loop lasts until the input is closed and both outputs have
    // ended. A signal only starts the round again.
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Any event counts, not just POLLOUT. When the reader is gone, poll reports an error, the
    // write fails with EPIPE and the input is closed; the outputs are still drained.
    if (input_fd && fds[0].revents != 0) {
      const ssize_t n = ::write(input_fd.get(), input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if ((n < 0 && errno != EINTR && errno != EAGAIN) || written == input.size()) input_fd.reset();
    }
    // Reads at most one chunk per stream and round, so neither output starves the other. The
    // hang-up event also leads to a read, which delivers remaining data first and then 0, the end.
    // The piece given to the sink lies in the shared chunk and is overwritten by the next read.
    const auto drain = [&chunk](UniqueFd& fd, short revents, const Sink& sink) {
      if (!fd || revents == 0) return;
      const ssize_t n = ::read(fd.get(), chunk.data(), chunk.size());
      if (n > 0) {
        sink(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        fd.reset();
      }
    };
    drain(output_fd, fds[1].revents, to_output);
    drain(error_fd, fds[2].revents, to_error);
  }
}

// The editor's environment with `overrides` put in place of the variables of the same names.
std::vector<std::string> child_environment(const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    // The whole name is compared, so an override of "PATH" leaves "PATHEXT" alone.
    const bool replaced = std::any_of(overrides.begin(), overrides.end(),
                                      [name](const auto& variable) { return variable.first == name; });
    if (!replaced) entries.emplace_back(text);
  }
  for (const auto& [name, value] : overrides) entries.push_back(name + "=" + value);
  return entries;
}

// Makes the null-terminated array that exec-style calls expect. The pointers lead into `strings`,
// which must stay alive and unchanged while they are used; an empty vector gives just the
// terminator.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (auto& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

// An empty result means the program was not started. A program that ran and failed still gives a
// result, with the failure in exit_status.
std::optional<ProcessResult> run_process(const std::vector<std::string>& argv, const ProcessOptions& options) {
  if (argv.empty()) return std::nullopt;
  auto input = make_pipe();
  const bool to_fd = options.output_fd >= 0;
  // A descriptor given by the caller wins over capturing.
  const bool capture_output = options.capture_output && !to_fd;
  // An unwanted pipe is a Pipe with two empty ends, not nullopt. The check below therefore catches
  // real failures alone, and the later accesses through `output` and `error` are valid in every
  // case.
  auto output = capture_output ? make_pipe() : Pipe{};
  auto error = options.capture_error ? make_pipe() : Pipe{};
  if (!input || !output || !error) return std::nullopt;

  SpawnFileActions actions;
  actions.dup_to(input->read_end.get(), STDIN_FILENO);
  if (to_fd) {
    actions.dup_to(options.output_fd, STDOUT_FILENO);
  } else if (capture_output) {
    actions.dup_to(output->write_end.get(), STDOUT_FILENO);
  } else {
    actions.open_null(STDOUT_FILENO, O_WRONLY);
  }
  if (options.join_error && capture_output) {
    // Both streams share one pipe, so error text lands in the captured output in the order it was
    // written.
    actions.dup_to(output->write_end.get(), STDERR_FILENO);
  } else if (options.capture_error) {
    actions.dup_to(error->write_end.get(), STDERR_FILENO);
  } else {
    actions.open_null(STDERR_FILENO, O_WRONLY);
  }
  // Passed descriptors are first lifted above the targets, so placing one cannot overwrite another.
  const int first_passed = STDERR_FILENO + 1;
  const int passed_count = static_cast<int>(options.passed_fds.size());
  int lifted = first_passed + passed_count;
  // For passed descriptors {7, 3} this gives max(5, 8, 4) = 8. The child copies 7 to 8 and 3 to 9,
  // then 8 to 3 and 9 to 4. Copying 7 straight to 3 would have destroyed the second one.
  for (const int fd : options.passed_fds) lifted = std::max(lifted, fd + 1);
  for (int i = 0; i < passed_count; ++i) actions.dup_to(options.passed_fds[static_cast<std::size_t>(i)], lifted + i);
  for (int i = 0; i < passed_count; ++i) actions.dup_to(lifted + i, first_passed + i);
  // Also closes the lifted copies, which lie at or above this limit. It must come after the last
  // dup_to.
  actions.close_from(first_passed + passed_count);
  if (!options.working_directory.empty()) actions.change_directory(options.working_directory);
  SpawnAttributes attributes;
  if (!actions.ok() || !attributes.ok()) return std::nullopt;

  // The spawn call wants writable char pointers, so it gets a copy of the constant argv. The copy
  // has to outlive the call.
  std::vector<std::string> arg_strings = argv;
  const std::vector<char*> args = c_strings(arg_strings);
  std::vector<std::string> environment_strings;
  if (!options.environment.empty()) environment_strings = child_environment(options.environment);
  const std::vector<char*> environment = c_strings(environment_strings);

  // Must live across exchange_data, where a write can meet a closed pipe.
  SigpipeGuard sigpipe_guard;
  pid_t pid = 0;
  if (::posix_spawnp(&pid, args[0], actions.get(), attributes.get(), args.data(),
                    options.environment.empty() ? environ : const_cast<char**>(environment.data())) != 0) {
    return std::nullopt;
  }
  Child child(pid);
  // Called before any data moves, so the caller knows the pid while the child is still running.
  if (options.on_start) options.on_start(pid);
  // Our copies of the child's ends must go, or the reads below would never see the end.
  input->read_end.reset();
  output->write_end.reset();
  error->write_end.reset();

  ProcessResult result;
  exchange_data(std::move(input->write_end), options.input, std::move(output->read_end), result.output,
                options.output_sink, std::move(error->read_end), result.error);
  // By now the input is closed and the outputs are drained, so the child is not held up by a pipe
  // of ours.
  result.exit_status = child.wait();
  return result;
}

}  // namespace plok

// Application::run: the event loop.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>

#include "tui/app/application.h"
#include "tui/app/wakeup_pipe.h"
#include "tui/term/input_decoder.h"
#include "tui/term/renderer.h"

namespace tui {
namespace {

// Holds the program lock while program code runs; released around the wait for input.
class ProgramLock {
 public:
  explicit ProgramLock(std::recursive_mutex* mutex) : mutex_(mutex) { lock(); }
  ~ProgramLock() { unlock(); }
  void lock() {
    if (mutex_ && !held_) mutex_->lock();
    held_ = true;
  }
  void unlock() {
    if (mutex_ && held_) mutex_->unlock();
    held_ = false;
  }

 private:
  std::recursive_mutex* mutex_;
  bool held_ = false;
};

int poll_timeout(const InputDecoder& decoder, bool redraw_pending) {
  if (redraw_pending) return 0;
  const auto deadline = decoder.deadline();
  if (!deadline) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - InputDecoder::Clock::now());
  return static_cast<int>(std::max<long long>(left.count(), 0));
}

}  // namespace

int Application::run() {
  ProgramLock lock(program_lock_);
  Terminal terminal(in_fd_, out_fd_);
  terminal_ = &terminal;
  WakeupPipe::ResizeSignal resize(*wakeup_);
  const WakeupPipe::TerminationSignals termination(*wakeup_);
  InputDecoder decoder(escape_timeout_);
  Renderer renderer;
  done_ = false;
  redraw_requested_ = true;

  // A redraw asked for while this one is being made (a frame that could draw only part of
  // its work, another thread) is kept for the next turn.
  const auto draw = [&] {
    redraw_requested_ = false;
    const Size s = terminal.size();
    Screen screen = renderer.blank_screen(s.width, s.height);
    render(screen);
    terminal.write(renderer.render(std::move(screen)));
  };

  while (!done_) {
    run_posted_tasks();
    if (done_) break;
    if (redraw_requested_) draw();

    pollfd fds[2] = {{terminal.input_fd(), POLLIN, 0}, {wakeup_->read_fd(), POLLIN, 0}};
    const int timeout = poll_timeout(decoder, false);
    lock.unlock();
    const int ready = ::poll(fds, 2, timeout);
    lock.lock();
    if (ready < 0 && errno != EINTR) break;

    if (fds[1].revents & POLLIN) {
      const std::string reasons = wakeup_->drain();
      if (reasons.find(WakeupPipe::TERMINATE) != std::string::npos) {
        terminate(termination.signal());
        break;
      }
      if (reasons.find(WakeupPipe::RESIZE) != std::string::npos) {
        renderer.invalidate();
        redraw_requested_ = true;
      }
    }
    // A lone Escape whose time is up is its own batch: keys read now did not arrive with it.
    const auto now = InputDecoder::Clock::now();
    if (decoder.deadline() && *decoder.deadline() <= now) {
      if (auto expired = decoder.timeout(now); !expired.empty()) process_key_presses(std::move(expired));
      if (done_) break;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[65536];
      const auto n = ::read(terminal.input_fd(), buf, sizeof buf);
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {  // the terminal is gone
        terminate(SIGHUP);
        break;
      }
      if (n > 0) {
        auto presses = decoder.feed(std::string_view(buf, static_cast<std::size_t>(n)), InputDecoder::Clock::now());
        if (!presses.empty()) process_key_presses(std::move(presses));
      }
    }
  }
  // The last picture, drawn knowing the application is finishing.
  if (done_) draw();
  terminal_ = nullptr;
  return exit_code_;
}

void Application::terminate(int signal) {
  if (on_termination_) on_termination_(signal);
  exit(128 + signal);
}

}  // namespace tui

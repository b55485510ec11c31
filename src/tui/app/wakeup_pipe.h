#pragma once
// A self-pipe that wakes the event loop from poll(): posted tasks, redraw requests from other
// threads, and SIGWINCH (the signal handler may only write to a pipe).
#include <string>

namespace tui {

class WakeupPipe {
 public:
  static constexpr char kWake = 'w';
  static constexpr char kResize = 'r';

  WakeupPipe();
  ~WakeupPipe();
  WakeupPipe(const WakeupPipe&) = delete;
  WakeupPipe& operator=(const WakeupPipe&) = delete;

  int read_fd() const { return fds_[0]; }
  void wake(char reason = kWake) const;  // async-signal-safe
  std::string drain() const;             // the reasons written since the last drain

  // SIGWINCH writes kResize into this pipe while the guard lives.
  class ResizeSignal {
   public:
    explicit ResizeSignal(const WakeupPipe& pipe);
    ~ResizeSignal();
    ResizeSignal(const ResizeSignal&) = delete;
    ResizeSignal& operator=(const ResizeSignal&) = delete;
  };

 private:
  int fds_[2] = {-1, -1};
};

}  // namespace tui

#pragma once
// A self-pipe that wakes the event loop from poll(): posted tasks, redraw requests from other
// threads, SIGWINCH and the termination signals (a signal handler may only write to a pipe).
#include <string>

namespace tui {

class WakeupPipe {
 public:
  static constexpr char WAKE = 'w';
  static constexpr char RESIZE = 'r';
  static constexpr char TERMINATE = 't';

  WakeupPipe();
  ~WakeupPipe();
  WakeupPipe(const WakeupPipe&) = delete;
  WakeupPipe& operator=(const WakeupPipe&) = delete;

  int read_fd() const { return fds_[0]; }
  void wake(char reason = WAKE) const;  // async-signal-safe
  std::string drain() const;             // the reasons written since the last drain

  // SIGWINCH writes RESIZE into this pipe while the guard lives.
  class ResizeSignal {
   public:
    explicit ResizeSignal(const WakeupPipe& pipe);
    ~ResizeSignal();
    ResizeSignal(const ResizeSignal&) = delete;
    ResizeSignal& operator=(const ResizeSignal&) = delete;
  };

  // While the guard lives, SIGHUP, SIGTERM, SIGQUIT and SIGINT only write TERMINATE into this
  // pipe and leave their number for signal(), so the loop can end the program in order; SIGPIPE
  // is ignored, so writing to a terminal that is gone cannot end it half-way.
  class TerminationSignals {
   public:
    explicit TerminationSignals(const WakeupPipe& pipe);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    int signal() const;  // the first one received; 0 while none came
  };

 private:
  int fds_[2] = {-1, -1};
};

}  // namespace tui

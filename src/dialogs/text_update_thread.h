#pragma once
// Cycles the text of a dialog's first label on a timer, for animated messages.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace tui {
class Dialog;
}

namespace plok {

class TextUpdateThread {
 public:
  // The dialog's body must hold a label as its first element.
  TextUpdateThread(std::shared_ptr<tui::Dialog> dialog, std::vector<std::string> texts, double interval);
  ~TextUpdateThread() { stop(); }  // a dialog dropped without closing stops cycling too
  TextUpdateThread(const TextUpdateThread&) = delete;
  TextUpdateThread& operator=(const TextUpdateThread&) = delete;

  // Starts the thread; it does not keep the process alive.
  void start();
  // The thread ends after its current sleep.
  void stop() { state_->running = false; }
  bool running() const { return state_->running; }

 private:
  struct State {
    std::shared_ptr<tui::Dialog> dialog;
    std::vector<std::string> texts;
    double interval;
    std::atomic<bool> running{true};
  };
  static void run(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_;  // shared with the thread, which may outlive this object
};

}  // namespace plok

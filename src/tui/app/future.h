#pragma once
// A one-shot completion signal. It may be resolved on any thread; its continuations run on the
// event loop of the running application (at once when there is none).
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tui {

class Future {
 public:
  Future();

  void resolve();  // later calls do nothing
  bool done() const;
  // Runs `continuation` on the event loop once resolved (posted at once if already resolved).
  void then(std::function<void()> continuation);

 private:
  struct State {
    mutable std::mutex mutex;
    bool done = false;
    std::vector<std::function<void()>> continuations;
  };
  std::shared_ptr<State> state_;
};

}  // namespace tui

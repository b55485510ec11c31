/*
 * Keeps a done flag and a list of waiting callbacks behind one mutex, in state held through a
 * shared pointer. A callback given before resolve() waits in the list and is handed over there;
 * one given afterwards is handed over by then() itself.
 */
#include "tui/app/future.h"

#include "tui/app/application.h"

namespace tui {
namespace {

void run_on_loop(std::function<void()> task) {
  if (!Application::post_to_current(std::move(task))) task();
}

}  // namespace

Future::Future() : state_(std::make_shared<State>()) {}

void Future::resolve() {
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->done) return;
    state_->done = true;
    // Swapped out under the lock but run after its release, as a callback may use this future
    // again and the mutex is not recursive.
    ready.swap(state_->continuations);
  }
  for (auto& c : ready) run_on_loop(std::move(c));
}

bool Future::done() const {
  std::lock_guard lock(state_->mutex);
  return state_->done;
}

void Future::then(std::function<void()> continuation) {
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->done) {
      state_->continuations.push_back(std::move(continuation));
      return;
    }
  }
  run_on_loop(std::move(continuation));
}

}  // namespace tui

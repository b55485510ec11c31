#include "background_update/refresh_thread.h"

#include <exception>
#include <memory>
#include <thread>

#include "background_update/tasks/check_for_git_revert_result.h"
#include "background_update/tasks/invalidate_app.h"
#include "background_update/tasks/update_lexer.h"
#include "globals.h"

namespace plok {
namespace {

template <typename Task>
void run_guarded(Task&& task) {
  try {
    task();
  } catch (const std::exception&) {
    // An unreadable file or a program that cannot start: the screen stays as it is and the
    // next cycle tries again.
  }
}

}  // namespace

void RefreshThread::start() {
  std::thread([loop = std::make_unique<RefreshThread>()] { loop->run(); }).detach();
}

void RefreshThread::run_tasks() {
  run_guarded([this] { check_for_external_changes_.run(); });
  run_guarded(check_for_git_revert_result::run);
  run_guarded(update_lexer::run);
  GitGuards guards;  // read once in a cycle that asks git anything
  run_guarded([&] { update_git_info_.run(guards); });
  run_guarded([&] { update_git_blame_.run(guards); });
  run_guarded(invalidate_app::run);
}

void RefreshThread::run() {
  while (true) {
    run_tasks();
    for (int i = 0; i < MULTIPLIER; ++i) {
      std::this_thread::sleep_for(REFRESH_SUB_INTERVAL);
      if (globals.exit_request) return;
    }
  }
}

}  // namespace plok

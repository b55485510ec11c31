#pragma once
// The refresh thread: once a second it brings what depends on the world outside the keyboard up
// to date (the file on disk, the highlighting language, git) and asks for a redraw.
#include <chrono>

#include "background_update/tasks/check_for_external_changes.h"
#include "background_update/tasks/update_git_blame.h"
#include "background_update/tasks/update_git_info.h"

namespace plok {

class RefreshThread {
 public:
  static constexpr int MULTIPLIER = 10;

  RefreshThread() = default;

  // Starts the loop on a background thread that the process never waits for.
  static void start();

  // One cycle: every task once, in order. A failure a task does not handle is dropped, so the
  // next task and the next cycle still run.
  void run_tasks();
  // The loop: a cycle, then ten short sleeps looking at `exit_request` after each.
  void run();

 private:
  CheckForExternalChanges check_for_external_changes_;
  UpdateGitInfo update_git_info_;
  UpdateGitBlame update_git_blame_;
};

}  // namespace plok

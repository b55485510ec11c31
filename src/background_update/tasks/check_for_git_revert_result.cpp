/*
 * Turns a failure flag in the shared state into a dialog, holding the state lock only while it
 * reads or writes the flag, not while posting.
 */
#include "background_update/tasks/check_for_git_revert_result.h"

#include <mutex>
#include <string>

#include "dialogs/show_message.h"
#include "globals.h"
#include "tui/app/application.h"
#include "util/git/git_helper.h"

namespace plok::check_for_git_revert_result {

void run() {
  {
    const std::lock_guard lock(state_lock);
    if (!globals.git_revert_failed) return;
    globals.git_revert_failed = false;
  }
  const bool posted = tui::Application::post_to_current([] {
    show_message("Error performing git checkout", "Restoring failed. " + std::string(GIT_ERROR_TEXT));
  });
  // No running application yet: keep the failure for the next cycle.
  if (!posted) {
    // The first lock ended with its block, so the flag is set again under a new one.
    const std::lock_guard lock(state_lock);
    globals.git_revert_failed = true;
  }
}

}  // namespace plok::check_for_git_revert_result

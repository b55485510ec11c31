#pragma once
// Refresh task: reports a failed restore from git, which the restore itself only flags.
namespace plok::check_for_git_revert_result {

// Takes and clears `git_revert_failed` in one step and posts the failure dialog to the UI thread.
void run();

}  // namespace plok::check_for_git_revert_result

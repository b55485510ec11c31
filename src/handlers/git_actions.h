#pragma once
// The git commands: the blame column switch and the restore of the file from git's index.

namespace plok {

// Ctrl+B: shows or hides the blame column; refused with a dialog for a file outside git.
void handle_toggle_git_blame();

// Ctrl+G: after a confirmation, lets git overwrite the file with its index copy and reloads it.
void handle_git_revert();

// The confirmed restore (UI thread). A failure is only flagged; the refresh loop reports it.
void perform_git_checkout();

}  // namespace plok

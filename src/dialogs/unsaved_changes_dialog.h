#pragma once
// Asked on exit when the text differs from what was last read or saved.
#include <functional>
#include <memory>

namespace plok {

class ClosableDialog;

// What the two leaving buttons do. The exit command supplies them, so the dialog needs no command.
struct UnsavedChangesChoices {
  std::function<void()> save_and_exit;        // runs after the dialog has closed
  std::function<void()> exit_without_saving;
};

// "Go back", "Save & Exit" or "Exit without saving"; the focus starts on "Go back".
std::shared_ptr<ClosableDialog> show_unsaved_changes_dialog(UnsavedChangesChoices choices);

}  // namespace plok

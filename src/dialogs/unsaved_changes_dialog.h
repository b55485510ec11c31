#pragma once
// Asked on exit when the text differs from what was last read or saved.
#include <memory>

namespace plok {

class ClosableDialog;

// "Go back", "Save & Exit" or "Exit without saving"; the focus starts on "Go back".
std::shared_ptr<ClosableDialog> show_unsaved_changes_dialog();

}  // namespace plok

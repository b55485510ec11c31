/*
 * Builds and shows a modal question with three buttons, and returns without waiting for the
 * answer. The choice arrives later through the button handlers, two of which wrap or pass on the
 * caller's callbacks.
 */
#include "dialogs/unsaved_changes_dialog.h"

#include <utility>

#include "dialogs/closable_dialog.h"
#include "globals.h"
#include "tui/text/text.h"
#include "tui/widgets/button.h"
#include "tui/widgets/label.h"

namespace plok {

std::shared_ptr<ClosableDialog> show_unsaved_changes_dialog(UnsavedChangesChoices choices) {
  auto go_back = std::make_shared<tui::Button>(U"Go back");
  auto save_and_exit = std::make_shared<tui::Button>(U"Save & Exit", nullptr, 15);
  // This callback is the button's handler itself, so nothing here closes the dialog before it
  // runs.
  auto exit_without_saving = std::make_shared<tui::Button>(U"Exit without saving", std::move(choices.exit_without_saving), 23);

  tui::DialogOptions options;
  options.title = tui::to_u32("Unsaved changes in '" + globals.file_name + "'");
  // Labels never stretch in height.
  options.body = std::make_shared<tui::Label>(U"Unsaved changes will get lost if you exit without saving.");
  options.buttons = {go_back, save_and_exit, exit_without_saving};
  options.modal = true;
  auto dialog = std::make_shared<ClosableDialog>(std::nullopt, 0, std::move(options));

  const std::weak_ptr<ClosableDialog> weak = dialog;
  go_back->set_handler([weak] {
    if (const auto d = weak.lock()) d->close();
  });
  // Closing comes first, so the callback starts with the dialog already told to close. An empty
  // callback is skipped, as calling one would throw.
  save_and_exit->set_handler([weak, then = std::move(choices.save_and_exit)] {
    if (const auto d = weak.lock()) d->close();
    if (then) then();
  });
  dialog->show();
  return dialog;
}

}  // namespace plok

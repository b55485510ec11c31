/*
 * Switches the blame column and restores the file from git, refusing both for an untracked file.
 * The switch flips a flag and the mark in the menu. The restore goes from handle_git_revert
 * through a dialog to perform_git_checkout, which reloads the text on success and otherwise sets
 * git_revert_failed.
 */
#include "handlers/git_actions.h"

#include <memory>
#include <string>
#include <utility>

#include "dialogs/closable_dialog.h"
#include "dialogs/show_message.h"
#include "globals.h"
#include "tui/layout/split.h"
#include "tui/widgets/button.h"
#include "tui/widgets/label.h"
#include "tui/widgets/menu_container.h"
#include "util/editing/editing_primitives.h"
#include "util/git/git_helper.h"

namespace plok {
namespace {

void update_blame_menu_label() {
  if (!globals.git_blame_menu_item) return;
  std::u32string& label = globals.git_blame_menu_item->text;
  // Replaces the bracket and the mark and keeps the rest: "[ ] Blame" becomes "[*] Blame" when the
  // column is on. A label of two characters or fewer has no rest to keep.
  const std::u32string rest = label.size() > 2 ? label.substr(2) : std::u32string();
  label = std::u32string(U"[") + (globals.git_blame_active ? U'*' : U' ') + rest;
}

void show_untracked_error(const std::string& title) { show_message(title, std::string(GIT_ERROR_TEXT)); }

void show_restore_dialog() {
  auto cancel = std::make_shared<tui::Button>(U"Cancel");
  auto perform = std::make_shared<tui::Button>(U"Perform git checkout", nullptr, 24);
  tui::DialogOptions options;
  options.title = U"Restore from git";
  options.body = std::make_shared<tui::HSplit>(std::vector<tui::ContainerPtr>{std::make_shared<tui::Label>(
      U"Resets this file to the version stored in git (git checkout -- <file>).\nCurrent changes will get lost.")});
  options.buttons = {cancel, perform};
  options.modal = true;
  auto dialog = std::make_shared<ClosableDialog>(std::nullopt, 0, std::move(options));
  // The dialog owns the buttons and they own these handlers, so a shared pointer here would form a
  // cycle and the dialog would never be freed.
  const std::weak_ptr<ClosableDialog> weak = dialog;
  cancel->set_handler([weak] {
    if (const auto d = weak.lock()) d->close();
  });
  perform->set_handler([weak] {
    if (const auto d = weak.lock()) d->close();
    perform_git_checkout();
  });
  dialog->show();
}

}  // namespace

void handle_toggle_git_blame() {
  if (file_is_untracked()) {
    // Forced off, so a column switched on earlier does not stay once the file is untracked.
    globals.git_blame_active = false;
    update_blame_menu_label();
    show_untracked_error("Error getting git blame info");
    return;
  }
  globals.git_blame_active = !globals.git_blame_active;
  update_blame_menu_label();
}

void handle_git_revert() {
  if (file_is_untracked()) {
    show_untracked_error("Error restoring file from git");
    return;
  }
  show_restore_dialog();
}

void perform_git_checkout() {
  // With no git directory known, git is not run and the restore counts as failed.
  if (globals.git_dir.empty()) {
    globals.git_revert_failed = true;
    return;
  }
  const GitResult restore = run_confirmed_git(globals.git_dir, {"checkout", "--", globals.relative_file_path_from_git_dir});
  if (restore.exit_status != 0) {
    globals.git_revert_failed = true;
    return;
  }
  reload_main_text_from_file();
}

}  // namespace plok

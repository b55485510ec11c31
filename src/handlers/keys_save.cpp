#include "handlers/keys_save.h"

#include "dialogs/show_message.h"
#include "globals.h"
#include "handlers/keys_save_file.h"
#include "util/focus_access.h"

namespace plok {

bool save_or_report() {
  const auto error = save_main_text();
  if (!error) return true;
  show_message("Error saving file", "Could not write '" + globals.file_path + "':\n" + *error + ".");
  return false;
}

void handle_save() { save_or_report(); }

namespace {

bool is_undo_target_focused() { return focus::is_text_field_focused() || focus::is_find_and_replace_toolbar_focused(); }

}  // namespace

void handle_undo() {
  if (is_undo_target_focused()) focus::focused_buffer().undo();
}

void handle_redo() {
  if (is_undo_target_focused()) focus::focused_buffer().redo();
}

}  // namespace plok

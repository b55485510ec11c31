/*
 * Reports a failed save in a dialog and passes undo and redo to the focused buffer.
 */
#include "handlers/keys_save.h"

#include "dialogs/show_message.h"
#include "globals.h"
#include "handlers/keys_save_file.h"
#include "util/editing/focus_access.h"

namespace plok {

bool save_or_report() {
  const auto error = save_main_text();
  // No error also covers the read-only case, in which save_main_text returns without writing.
  if (!error) return true;
  show_message("Error saving file", "Could not write '" + globals.file_path + "':\n" + *error + ".");
  return false;
}

void handle_save() { save_or_report(); }

void handle_undo() {
  if (focus::is_editing_element_focused()) focus::focused_buffer().undo();
}

void handle_redo() {
  if (focus::is_editing_element_focused()) focus::focused_buffer().redo();
}

}  // namespace plok

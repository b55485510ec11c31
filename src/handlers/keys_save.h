#pragma once
// Save, undo and redo commands.

namespace plok {

// Tidies the main text area's text, writes it to `file_path` and records it as `saved_text`.
// Does nothing while read-only. A failed write is reported in a dialog.
void handle_save();
// The same, telling whether the user's text is safe to leave: false only when the write failed.
bool save_or_report();

// Undo or redo one step in the focused text field: the main text area or a toolbar field.
void handle_undo();
void handle_redo();

}  // namespace plok

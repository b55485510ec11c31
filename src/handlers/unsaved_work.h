#pragma once
// Unsaved work outlives a lost terminal: when the program is told to end, the text that differs
// from the file goes to "<file>.save" beside it, and the next start says so.
#include <optional>
#include <string>

namespace plok {

// Writes the main text to "<file_path>.save" (or ".save.1", ".save.2", … when a name is taken),
// mode 0600, unless it equals `saved_text` or the editor is read-only. Gives the path written.
// A failure writes nothing and touches nothing else.
std::optional<std::string> save_unsaved_work();

// At start: a message, once, when "<file_path>.save" is newer than the file.
void show_unsaved_work_notice_if_any();

}  // namespace plok

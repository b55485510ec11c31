#pragma once
// Unsaved work outlives a lost terminal: when the program is told to end, the text that differs
// from the file goes to "<file>.save" beside it (or to the user's rescue folder where that cannot
// be written), and the next start says where.
#include <optional>
#include <string>

#include "util/files/rescue_places.h"

namespace plok {

// Writes the main text to the first free name of "<file>.save", "<file>.save.1", … beside the
// file, else of the same names in the rescue folder; mode 0600, never over an existing file.
// Nothing is written when the text equals `saved_text` or the editor is read-only. Gives the
// path written. A failure writes nothing and touches nothing else.
std::optional<std::string> save_unsaved_work(const RescuePlaces& places);

// At start: a message, once, naming the newest rescue file when it is newer than the file.
void show_unsaved_work_notice_if_any(const RescuePlaces& places);

}  // namespace plok

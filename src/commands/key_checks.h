#pragma once
// The three decisions the main key table makes itself: which presses are typed characters, and
// the two terminal encodings of Ctrl+/ (the byte 0x1F, and Escape followed by a sequence the
// terminal layer does not know).
#include <vector>

#include "tui/term/key.h"

namespace plok {

// An ordinary character: the terminal reports the typed data as the key itself.
bool is_valid_char(const tui::KeyPress& press);

// Ctrl+_ sent as the single byte 0x1F (Ctrl+/, Ctrl+7 and Ctrl+_ in most terminals).
bool check_control_7(const tui::KeyPress& press);

// The presses queued behind an Escape spell "[1;5o" or "O5o", one character each.
bool check_control_slash(const std::vector<tui::KeyPress>& queued);

}  // namespace plok

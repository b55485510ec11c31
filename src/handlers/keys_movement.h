#pragma once
// Cursor movement and selection: arrows, Home and End, word jumps, moving lines, the word at
// the cursor, and toggling case.
#include "globals.h"

namespace plok {

void handle_arrow(const Direction& direction);
void handle_shift_arrow(const Direction& direction);
void handle_select_all();
void handle_home();
void handle_end();
void handle_control_home();
void handle_control_end();
void handle_select_rest_of_line(const Direction& direction);
void handle_control_arrow(const Direction& direction);
void handle_select_word_under_cursor();
void handle_toggle_case();

}  // namespace plok

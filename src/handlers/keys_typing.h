#pragma once
// Typing characters and line breaks, Backspace and Delete.
#include <string_view>

namespace plok {

void handle_char(std::u32string_view typed);
void handle_enter();
void handle_jump_to_new_line();
void handle_backspace();
void handle_delete();

}  // namespace plok

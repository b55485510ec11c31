#pragma once
// Shared by the blank processors: a line's characters as one fragment each, and the marking of a
// blank as a dot in an extra class.
#include <string_view>

#include "tui/style/fragment.h"

namespace plok {

inline constexpr char32_t BLANK = U' ';

inline bool is_blank(const tui::Fragment& character) { return character.text == std::u32string_view(U" "); }

// Keeps the old classes in front so that a match or word highlight keeps its background.
inline void mark_blank(tui::Fragment& character, std::string_view style, char32_t dot) {
  character.style.push_back(' ');
  character.style.append(style);
  character.text = std::u32string(1, dot);
}

}  // namespace plok

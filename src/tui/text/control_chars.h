#pragma once
// Control characters shown the way terminals print them typed: "^X".
#include <string>

namespace tui {

inline bool is_control_character(char32_t c) { return c < 0x20 || c == 0x7f; }

// The C1 controls U+0080..U+009F: many terminals act on them as on escape sequences.
inline bool is_c1_control_character(char32_t c) { return c >= 0x80 && c <= 0x9f; }

// 0x00..0x1f map to "^@".."^_", DEL to "^?", and the C1 controls to their meta forms "M-^@".."M-^_".
inline std::u32string caret_notation(char32_t c) {
  if (is_c1_control_character(c)) return U"M-" + caret_notation(c - 0x80);
  return {U'^', c == 0x7f ? U'?' : static_cast<char32_t>(c + 0x40)};
}

}  // namespace tui

#pragma once
// Control characters shown the way terminals print them typed: "^X".
#include <string>

namespace tui {

inline bool is_control_character(char32_t c) { return c < 0x20 || c == 0x7f; }

// 0x00..0x1f map to "^@".."^_", DEL to "^?".
inline std::u32string caret_notation(char32_t c) {
  return {U'^', c == 0x7f ? U'?' : static_cast<char32_t>(c + 0x40)};
}

}  // namespace tui

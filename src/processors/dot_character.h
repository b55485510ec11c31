#pragma once
// The character that stands for a visible blank: the middle dot, or "." where the terminal's
// output encoding cannot show it.
#include <functional>
#include <string_view>

namespace plok {

inline constexpr char32_t MIDDLE_DOT = U'\u00b7';
inline constexpr char32_t FULL_STOP = U'.';

using DotCharacterFunction = std::function<char32_t()>;

// The middle dot when `encoding` (a name iconv knows, e.g. "UTF-8", "ISO-8859-1") can represent
// it, else the full stop.
char32_t dot_character_for(std::string_view encoding);

// The dot for the terminal's output encoding.
char32_t get_dot_character();

}  // namespace plok

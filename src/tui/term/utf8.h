#pragma once
// Small UTF-8 helpers for the terminal layer.
#include <cstddef>
#include <string>
#include <string_view>

namespace tui {

std::string to_utf8(char32_t c);

// Outcome of decoding one code point at the start of some bytes.
struct Utf8Step {
  enum class Kind { Ok, Invalid, Incomplete } kind = Kind::Invalid;
  char32_t code = 0;     // valid only for Ok
  std::size_t length = 0;  // bytes taken: the character for Ok, 1 for Invalid, 0 for Incomplete
};

// Strict decoding: overlong forms, surrogates and values above U+10FFFF are invalid.
// Incomplete means the bytes so far are a valid beginning that needs more bytes.
Utf8Step decode_utf8(std::string_view bytes);

}  // namespace tui

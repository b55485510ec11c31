#pragma once
// Decoding of one key press (or one escape sequence) at the start of terminal input bytes.
#include <cstddef>
#include <string_view>
#include <vector>

#include "tui/term/key.h"

namespace tui {

struct DecodedInput {
  bool complete = false;       // false: the bytes are a valid beginning that needs more bytes
  std::size_t length = 0;      // bytes consumed when complete
  std::vector<KeyPress> presses;
  bool starts_paste = false;   // the bytes were the bracketed-paste opening sequence
};

// Decodes the first press in `bytes` (not empty). With `final` set no more bytes will come, so
// the result is always complete. A sequence that is not known yields the Escape key alone with a
// length of 1: the bytes behind it are then decoded as ordinary input, one press per character.
DecodedInput decode_input(std::string_view bytes, bool final);

inline constexpr std::string_view PASTE_START = "\x1b[200~";
inline constexpr std::string_view PASTE_END = "\x1b[201~";

}  // namespace tui

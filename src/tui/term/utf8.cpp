/*
 * Converts between code points and UTF-8 bytes, one character at a time. The decoder keeps no
 * state: a caller holding a partial character calls again with the same bytes plus the new ones.
 */
#include "tui/term/utf8.h"

namespace tui {

// The lead byte carries the top bits and each further byte six more: U+20AC becomes E2 82 AC.
std::string to_utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

Utf8Step decode_utf8(std::string_view bytes) {
  using Kind = Utf8Step::Kind;
  if (bytes.empty()) return {Kind::Incomplete, 0, 0};
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {Kind::Ok, lead, 1};

  std::size_t length = 0;
  char32_t code = 0;
  char32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    return {Kind::Invalid, 0, 1};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {Kind::Incomplete, 0, 0};
    const auto next = static_cast<unsigned char>(bytes[i]);
    // Taking one byte, not the whole sequence, lets decoding resume at the byte that broke it.
    if ((next & 0xC0) != 0x80) return {Kind::Invalid, 0, 1};
    code = (code << 6) | (next & 0x3F);
    if (i == 1) {
      // Reject overlong and surrogate prefixes as soon as the second byte shows them.
      const char32_t low = code << (6 * (length - 2));
      const char32_t high = low | ((char32_t{1} << (6 * (length - 2))) - 1);
      // low and high bound what the remaining bytes can still produce. E0 80 gives 0 to 0x3F,
      // below min; ED A0 gives 0xD800 to 0xD83F, all surrogates; F4 90 starts at 0x110000.
      if (high < min || low > 0x10FFFF || (low >= 0xD800 && high <= 0xDFFF)) return {Kind::Invalid, 0, 1};
    }
  }
  return {Kind::Ok, code, length};
}

}  // namespace tui

/*
 * Converts between UTF-8 and UTF-32 and checks that code points are Unicode scalar values. Neither
 * direction reports failure: a byte that starts no valid sequence becomes one U+FFFD and decoding
 * goes on at the next byte, while encoding puts U+FFFD in place of surrogates and values above
 * U+10FFFF.
 */
#include "syntax/utf.h"

namespace syntax {

namespace {
constexpr char32_t REPLACEMENT = 0xFFFD;
}

namespace {
bool scalar_value(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }
}  // namespace

bool valid_utf32(std::u32string_view text) {
  for (const char32_t c : text)
    if (!scalar_value(c)) return false;
  return true;
}

std::u32string sanitized_utf32(std::u32string_view text) {
  std::u32string out(text.begin(), text.end());
  for (char32_t& c : out)
    if (!scalar_value(c)) c = REPLACEMENT;
  return out;
}

std::size_t utf8_sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

void utf8_to_utf32(std::string_view text, std::u32string& out) {
  out.clear();
  // A code point takes at least one byte, so the byte count is an upper bound.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Runs of ASCII are the common case.
    std::size_t ascii = i;
    while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
    if (ascii > i) {
      const std::size_t old = out.size();
      out.resize(old + (ascii - i));
      for (std::size_t k = i; k < ascii; ++k) out[old + (k - i)] = static_cast<unsigned char>(text[k]);
      i = ascii;
      if (i == text.size()) break;
    }
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t len = utf8_sequence_length(lead);
    // ASCII was consumed above, so length 1 here means a byte that cannot lead a sequence.
    if (len == 1 || i + len > text.size()) {
      out.push_back(REPLACEMENT);
      ++i;
      continue;
    }
    // Keeps the lead's payload bits: for C3 A9 the mask is 0x1F, leaving 3, and the loop below
    // makes (3 << 6) | 0x29 = 0xE9.
    char32_t c = lead & (0x7F >> len);
    bool valid = true;
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      c = (c << 6) | (b & 0x3F);
    }
    // Smallest value each length may encode; C0 80 decodes to 0, below 0x80, and is refused as
    // overlong.
    constexpr char32_t MIN_FOR_LENGTH[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!valid || c < MIN_FOR_LENGTH[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(REPLACEMENT);
      // Skips one byte, not `len`, so a valid sequence beginning inside the bad one is still
      // found.
      ++i;
      continue;
    }
    out.push_back(c);
    i += len;
  }
}

std::u32string utf8_to_utf32(std::string_view text) {
  std::u32string out;
  utf8_to_utf32(text, out);
  return out;
}

void append_utf8(char32_t c, std::string& out) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = REPLACEMENT;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string utf32_to_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : text) append_utf8(c, out);
  return out;
}

}  // namespace syntax

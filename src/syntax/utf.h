#pragma once
// UTF-8 <-> UTF-32 conversions for the highlighter. Invalid bytes decode to U+FFFD.
#include <string>
#include <string_view>

namespace syntax {

std::u32string utf8_to_utf32(std::string_view text);
void utf8_to_utf32(std::string_view text, std::u32string& out);  // replaces out's content
std::string utf32_to_utf8(std::u32string_view text);
void append_utf8(char32_t c, std::string& out);

// Whether every code point is a Unicode scalar value (PCRE2 requires that of a subject).
bool valid_utf32(std::u32string_view text);
// The text with every invalid code point replaced by U+FFFD.
std::u32string sanitized_utf32(std::u32string_view text);

// Byte length of the UTF-8 sequence that starts with `lead` (1 for invalid lead bytes).
std::size_t utf8_sequence_length(unsigned char lead);

}  // namespace syntax

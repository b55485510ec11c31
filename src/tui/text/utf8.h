#pragma once
// Small UTF-8 helpers shared by the rope and its builder.
#include <cstddef>
#include <string>
#include <string_view>

namespace tui::utf8 {

inline constexpr char32_t kReplacement = U'\uFFFD';

inline bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the well-formed sequence starting at p (1..4); 0 if the bytes can never
// form one; -1 if they are a valid but truncated prefix (more bytes are needed).
int sequence_length(const unsigned char* p, std::size_t available);

// Decodes the well-formed sequence at p; `length` is what sequence_length returned.
char32_t decode(const unsigned char* p, int length);

// Appends the UTF-8 form of c; surrogates and values beyond U+10FFFF become U+FFFD.
void append(std::string& out, char32_t c);

// Counts of code points and '\n' in well-formed UTF-8.
std::size_t count_code_points(std::string_view s);
std::size_t count_newlines(std::string_view s);

// Byte offset of code point `index` in well-formed UTF-8 (index may equal the count).
std::size_t byte_offset(std::string_view s, std::size_t index);

}  // namespace tui::utf8

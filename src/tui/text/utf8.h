#pragma once
// UTF-8 encoding and decoding for every layer of the toolkit.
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

namespace tui {

// The UTF-8 form of one code point (see utf8::append).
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

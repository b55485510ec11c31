#pragma once
// UTF-8 encoding, decoding and checking, shared by the toolkit and the highlighter. Decoding is
// strict (RFC 3629): overlong forms, surrogates and values above U+10FFFF are invalid, and every
// invalid byte, or a valid beginning cut off at the end, stands for one U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace base::utf8 {

inline constexpr char32_t REPLACEMENT = U'\uFFFD';

inline bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Whether c is a Unicode scalar value: at most U+10FFFF and not a surrogate.
inline bool is_scalar_value(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Length of the well-formed sequence starting at p (1..4); 0 if the bytes can never
// form one; -1 if they are a valid but truncated prefix (more bytes are needed).
int sequence_length(const unsigned char* p, std::size_t available);

// Decodes the well-formed sequence at p; `length` is what sequence_length returned.
char32_t decode(const unsigned char* p, int length);

// Appends the UTF-8 form of c; surrogates and values beyond U+10FFFF become U+FFFD.
void append(std::string& out, char32_t c);

// Index of the first byte at or after i that is not ASCII, or `stop`; eight bytes at a time.
std::size_t skip_ascii(const unsigned char* p, std::size_t i, std::size_t stop);

// Whether all of `bytes` is well-formed UTF-8 with no code point left unfinished.
bool is_valid(std::string_view bytes);

// Number of code points in well-formed UTF-8.
std::size_t count_code_points(std::string_view s);

// How many bytes of `s` equal `value` (line breaks, say).
std::size_t count_byte(std::string_view s, unsigned char value);

// Byte offset of code point `index` in well-formed UTF-8 (index may equal the count).
std::size_t byte_offset(std::string_view s, std::size_t index);

// Whether every code point is a scalar value, and the text with every other one replaced.
bool all_scalar_values(std::u32string_view text);
std::u32string sanitized(std::u32string_view text);

}  // namespace base::utf8

namespace base {

// The UTF-8 form of one code point or of a whole text (see utf8::append).
std::string to_utf8(char32_t c);
std::string to_utf8(std::u32string_view s);

// Decodes UTF-8; invalid bytes become U+FFFD. The second form replaces out's content and keeps
// its storage, for callers that decode line after line.
std::u32string to_u32(std::string_view bytes);
void to_u32(std::string_view bytes, std::u32string& out);

// Outcome of decoding one code point at the start of some bytes.
struct Utf8Step {
  enum class Kind { Ok, Invalid, Incomplete } kind = Kind::Invalid;
  char32_t code = 0;     // valid only for Ok
  std::size_t length = 0;  // bytes taken: the character for Ok, 1 for Invalid, 0 for Incomplete
};

// Decodes one code point. Incomplete means the bytes so far are a valid beginning that needs
// more bytes.
Utf8Step decode_utf8(std::string_view bytes);

}  // namespace base

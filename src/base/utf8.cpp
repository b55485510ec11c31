/*
 * Converts between UTF-8 bytes and code points and scans text in bulk. Well-formedness is judged
 * in sequence_length alone; is_valid, decode_utf8 and to_u32 act on its three-way answer, and
 * decode relies on a length that came from it. Validation and bulk decoding jump over ASCII runs
 * before looking at single sequences. The counting functions share one vector loop and classify
 * bytes without validating them.
 */
#include "base/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace base::utf8 {

namespace {

bool in(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

// Allowed range of the second byte for a given lead byte (the first-byte table of RFC 3629).
void second_byte_range(unsigned char lead, unsigned char& lo, unsigned char& hi) {
  lo = 0x80;
  hi = 0xBF;
  // After E0 or F0 a smaller second byte would be an overlong form; after ED a larger one would
  // give a surrogate, and after F4 a value above U+10FFFF.
  if (lead == 0xE0) lo = 0xA0;
  if (lead == 0xED) hi = 0x9F;
  if (lead == 0xF0) lo = 0x90;
  if (lead == 0xF4) hi = 0x8F;
}

}  // namespace

int sequence_length(const unsigned char* p, std::size_t available) {
  // The lead byte is read before `available` is looked at, so callers must pass at least one byte.
  const unsigned char lead = p[0];
  if (lead < 0x80) return 1;
  int length = 0;
  // Leads 80 to BF are continuations, C0 and C1 could only start overlong forms, and F5 upwards
  // exceeds U+10FFFF; all of them end in the 0 below.
  if (in(lead, 0xC2, 0xDF)) length = 2;
  else if (in(lead, 0xE0, 0xEF)) length = 3;
  else if (in(lead, 0xF0, 0xF4)) length = 4;
  else return 0;
  unsigned char lo = 0, hi = 0;
  second_byte_range(lead, lo, hi);
  for (int k = 1; k < length; ++k) {
    // The end is checked byte by byte, so a wrong byte before it wins: E2 28 gives 0, while E2 82
    // alone gives -1.
    if (static_cast<std::size_t>(k) >= available) return -1;
    const unsigned char b = p[k];
    if (k == 1 ? !in(b, lo, hi) : !is_continuation(b)) return 0;
  }
  return length;
}

char32_t decode(const unsigned char* p, int length) {
  switch (length) {
    case 1: return p[0];
    case 2: return (char32_t(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
    // For E2 82 AC the parts are 2000, 80 and 2C in hexadecimal, together U+20AC.
    case 3: return (char32_t(p[0] & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    default:
      return (char32_t(p[0] & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
             (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
  }
}

void append(std::string& out, char32_t c) {
  // The replacement then takes the three-byte branch and comes out as EF BF BD.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = REPLACEMENT;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // U+00E9 becomes C3 A9: the upper bits give 3, the lower six 29 in hexadecimal.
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

std::size_t skip_ascii(const unsigned char* p, std::size_t i, std::size_t stop) {
  constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ULL;
  // A block with a high bit set ends the loop without advancing; the smaller steps below then
  // narrow it down to the exact byte. memcpy allows any alignment.
  while (i + 32 <= stop) {
    std::uint64_t words[4];
    std::memcpy(words, p + i, 32);
    if ((words[0] | words[1] | words[2] | words[3]) & HIGH_BITS) break;
    i += 32;
  }
  while (i + 8 <= stop) {
    std::uint64_t word = 0;
    std::memcpy(&word, p + i, 8);
    if (word & HIGH_BITS) break;
    i += 8;
  }
  while (i < stop && p[i] < 0x80) ++i;
  return i;
}

bool is_valid(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while ((i = skip_ascii(p, i, n)) < n) {
    const int length = sequence_length(p + i, n - i);
    // Both 0 and -1 fail here, so a sequence cut off at the end makes the whole text invalid.
    if (length <= 0) return false;
    i += static_cast<std::size_t>(length);
  }
  return true;
}

namespace {

// Sixteen bytes handled as one value; compilers map it to the machine's vector registers.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

// Counts the bytes for which `mark` (sixteen at a time: all ones for a counted byte) or, in the
// tail, `is_marked` holds. Opening a file counts every byte, so this is done in vector steps.
template <typename Mark, typename IsMarked>
std::size_t count_marked_bytes(std::string_view s, Mark mark, IsMarked is_marked) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t vectors_end = s.size() - s.size() % 16;
  std::size_t total = 0;
  std::size_t i = 0;
  while (i < vectors_end) {
    // Lane-wise counts of up to 255 steps, so that no lane overflows, then added up.
    Bytes16 counts{};
    // One round covers at most 255 steps of 16 bytes, that is 4080 bytes, since a lane holds no
    // more than 255.
    const std::size_t stop = std::min(vectors_end, i + 16 * 255);
    for (; i < stop; i += 16) {
      Bytes16 v;
      std::memcpy(&v, p + i, 16);
      // A marked lane is all ones, which is -1 modulo 256, so subtracting it adds one to the
      // count.
      counts -= mark(v);
    }
    for (int lane = 0; lane < 16; ++lane) total += counts[lane];
  }
  for (; i < s.size(); ++i) total += is_marked(p[i]);
  return total;
}

}  // namespace

std::size_t count_code_points(std::string_view s) {
  // Each code point has exactly one byte that is not a continuation, so the rest is the count: C3
  // A9 gives 2 - 1 = 1.
  return s.size() - count_marked_bytes(
                        s, [](Bytes16 v) { return reinterpret_cast<Bytes16>((v & 0xC0) == 0x80); },
                        [](unsigned char b) { return is_continuation(b); });
}

std::size_t count_byte(std::string_view s, unsigned char value) {
  return count_marked_bytes(
      s, [value](Bytes16 v) { return reinterpret_cast<Bytes16>(v == value); },
      [value](unsigned char b) { return b == value; });
}

std::size_t byte_offset(std::string_view s, std::size_t index) {
  std::size_t seen = 0;
  for (std::size_t b = 0; b < s.size(); ++b) {
    // Only lead bytes advance the count. In 61 C3 A9 62, index 2 skips the continuation at offset
    // 2 and returns 3.
    if (is_continuation(static_cast<unsigned char>(s[b]))) continue;
    if (seen == index) return b;
    ++seen;
  }
  return s.size();
}

bool all_scalar_values(std::u32string_view text) {
  // Blocks without an early exit inside, which the compiler turns into vector code: lines of
  // a megabyte are checked on every keystroke.
  constexpr std::size_t BLOCK = 256;
  // The unsigned subtraction wraps for values below D800, so one comparison tests the surrogate
  // range from both sides. The bitwise or keeps the test free of branches.
  const auto bad = [](char32_t c) { return static_cast<unsigned>(c - 0xD800U < 0x800U) | static_cast<unsigned>(c > 0x10FFFFU); };
  std::size_t i = 0;
  for (; i + BLOCK <= text.size(); i += BLOCK) {
    unsigned any = 0;
    for (std::size_t k = 0; k < BLOCK; ++k) any |= bad(text[i + k]);
    if (any) return false;
  }
  for (; i < text.size(); ++i)
    if (bad(text[i])) return false;
  return true;
}

std::u32string sanitized(std::u32string_view text) {
  std::u32string out(text);
  for (char32_t& c : out)
    if (!is_scalar_value(c)) c = REPLACEMENT;
  return out;
}

}  // namespace base::utf8

namespace base {

std::string to_utf8(char32_t c) {
  std::string out;
  utf8::append(out, c);
  return out;
}

Utf8Step decode_utf8(std::string_view bytes) {
  using Kind = Utf8Step::Kind;
  // This must come first, because sequence_length reads a byte unconditionally.
  if (bytes.empty()) return {Kind::Incomplete, 0, 0};
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const int length = utf8::sequence_length(p, bytes.size());
  if (length < 0) return {Kind::Incomplete, 0, 0};
  if (length == 0) return {Kind::Invalid, 0, 1};
  return {Kind::Ok, utf8::decode(p, length), static_cast<std::size_t>(length)};
}

std::string to_utf8(std::u32string_view s) {
  std::string out;
  // One byte per code point is exact for ASCII; other text makes the string grow.
  out.reserve(s.size());
  for (const char32_t c : s) utf8::append(out, c);
  return out;
}

std::u32string to_u32(std::string_view bytes) {
  std::u32string out;
  to_u32(bytes, out);
  return out;
}

void to_u32(std::string_view bytes, std::u32string& out) {
  out.clear();
  // Each code point appended uses up at least one byte, so the byte count is always enough room.
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    // Runs of ASCII are the common case.
    const std::size_t ascii_end = utf8::skip_ascii(p, i, n);
    out.append(p + i, p + ascii_end);
    i = ascii_end;
    if (i == n) break;
    const int length = utf8::sequence_length(p + i, n - i);
    if (length > 0) {
      out.push_back(utf8::decode(p + i, length));
      i += static_cast<std::size_t>(length);
    } else {
      out.push_back(utf8::REPLACEMENT);
      // After an invalid byte only that byte is skipped and the next is judged afresh: E0 80 gives
      // two replacements, the cut-off E2 82 only one.
      i = length < 0 ? n : i + 1;  // a truncated sequence can only sit at the end
    }
  }
}

}  // namespace base

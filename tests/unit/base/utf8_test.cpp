/*
 * Checks the UTF-8 functions against tables of edge cases and against slow but obvious
 * counterparts. Single decoding steps are tested first, and the encoder is then checked by
 * decoding its output again, so a failure in decoding can show up in both tests. Validation and
 * conversion of whole strings follow, with ASCII runs placed before the interesting bytes. The
 * counting functions are compared with plain byte loops over random data.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>

namespace base {
namespace {

using Kind = Utf8Step::Kind;

// `length` is the number of bytes the step takes. `code` is compared for Ok cases alone; the other
// rows just put 0 there.
struct DecodeCase {
  std::string_view bytes;
  Kind kind;
  char32_t code;
  std::size_t length;
};

TEST(DecodeUtf8, TakesOneCodePointAndRejectsWhatIsNotStrictUtf8) {
  // An incomplete sequence takes 0 bytes, since more input could still finish it. An invalid one
  // takes 1, so a caller can step over the bad byte and go on: "\xC3(" gives up the lead byte but
  // keeps the bracket.
  const DecodeCase cases[] = {
      {"", Kind::Incomplete, 0, 0},
      {"ab", Kind::Ok, U'a', 1},
      {"\xC3\xA9x", Kind::Ok, U'\u00E9', 2},
      {"\xEF\xBF\xBF", Kind::Ok, U'\uFFFF', 3},
      {"\xF4\x8F\xBF\xBF", Kind::Ok, U'\U0010FFFF', 4},
      {"\xC3", Kind::Incomplete, 0, 0},
      {"\xF0\x9F\x98", Kind::Incomplete, 0, 0},
      {"\x80", Kind::Invalid, 0, 1},              // continuation byte first
      {"\xFF", Kind::Invalid, 0, 1},              // never a lead byte
      {"\xC3(", Kind::Invalid, 0, 1},             // lead without continuation
      {"\xC0\xAF", Kind::Invalid, 0, 1},          // overlong two-byte form
      {"\xE0\x80", Kind::Invalid, 0, 1},          // overlong three-byte prefix, known early
      {"\xED\xA0\x80", Kind::Invalid, 0, 1},      // surrogate
      {"\xF4\x90\x80\x80", Kind::Invalid, 0, 1},  // above U+10FFFF
  };
  for (const DecodeCase& c : cases) {
    const Utf8Step step = decode_utf8(c.bytes);
    const std::string shown = testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(step.kind, c.kind) << shown;
    EXPECT_EQ(step.length, c.length) << shown;
    if (c.kind == Kind::Ok) {
      EXPECT_EQ(static_cast<std::uint32_t>(step.code), static_cast<std::uint32_t>(c.code)) << shown;
    }
  }
}

TEST(ToUtf8, EncodesEveryLengthBoundaryAndReplacesNonScalarValues) {
  // The values lie on both sides of each change in length, such as 0x7F with one byte and 0x80
  // with two, and on both sides of the surrogate range.
  for (const std::uint32_t c : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    const std::string bytes = to_utf8(char32_t{c});
    const Utf8Step step = decode_utf8(bytes);
    EXPECT_EQ(step.kind, Kind::Ok) << std::hex << c;
    EXPECT_EQ(static_cast<std::uint32_t>(step.code), static_cast<std::uint32_t>(c)) << std::hex << c;
    EXPECT_EQ(step.length, bytes.size()) << std::hex << c;
  }
  // Surrogates and values above 0x10FFFF have no encoding, so U+FFFD is written in their place.
  for (const std::uint32_t c : {0xD800u, 0xDFFFu, 0x110000u}) EXPECT_EQ(to_utf8(char32_t{c}), "\xEF\xBF\xBD") << std::hex << c;
}

TEST(IsValid, AcceptsOnlyWholeStrictUtf8AlsoBehindLongAsciiRuns) {
  const std::pair<std::string_view, bool> cases[] = {
      {"", true},
      {"plain ascii, longer than one word", true},
      {"0123456789abcdef\xC3\xA9\xF0\x9F\x98\x80", true},
      {"0123456789abcdef\xFF", false},       // bad byte after the word-at-a-time run
      {"0123456789abcdef\xE2\x82", false},  // cut off at the end
      {"\xC0\xAF", false},                   // overlong
      {"\xED\xA0\x80", false},               // surrogate
      {"\xF4\x90\x80\x80", false},           // above U+10FFFF
  };
  for (const auto& [bytes, valid] : cases) EXPECT_EQ(utf8::is_valid(bytes), valid) << testing::PrintToString(std::string(bytes));
}

TEST(ToU32, ReplacesEachBadByteAndOneCutOffSequenceAtTheEnd) {
  EXPECT_EQ(to_u32("ascii run of 16b\xC3\xA9"), U"ascii run of 16b\u00E9");
  // The literal is split because "b" is a hexadecimal digit and would otherwise become part of the
  // \x80 escape.
  EXPECT_EQ(to_u32("a\x80" "b"), U"a\uFFFDb");
  EXPECT_EQ(to_u32("a\xE2\x82"), U"a\uFFFD");
  std::u32string reused = U"old content";
  to_u32("new", reused);
  EXPECT_EQ(reused, U"new");
}

TEST(CountBytes, WordAtATimeCountsAgreeWithAByteLoopAtEveryLengthAndAlignment) {
  // Lengths past 255 steps exercise the flush of the lane-wise counts; bytes near the marked
  // values (0x0A, 0x0B, 0x80, 0xBF, 0xC0, 0xFF) catch a carry between bytes.
  const std::string alphabet = "\n\x0b\x09a\x80\xbf\xc0\xff\x7f";
  std::mt19937 random(7);
  // 2040 is 255 times 8 and 4080 is 255 times 16, each a full run of 255 steps for words of that
  // size; 4079 and 4081 lie just beside the limit.
  for (const std::size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 63, 2040, 4079, 4080, 4081, 4096, 20000}) {
    // Three spare bytes let the views start at offsets 0 to 2 and still have the full length.
    std::string bytes(length + 3, ' ');
    for (char& b : bytes) b = alphabet[random() % alphabet.size()];
    for (std::size_t offset = 0; offset < 3; ++offset) {
      const std::string_view s = std::string_view(bytes).substr(offset, length);
      const auto continuation = static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
      }));
      // Each byte that isn't a continuation byte counts as one code point, in malformed data too.
      EXPECT_EQ(utf8::count_code_points(s), s.size() - continuation) << length << "+" << offset;
      for (const unsigned char value : {0x0A, 0x61, 0xFF, 0x00}) {
        // The cast matters where char is signed: 0xFF is then stored as -1 and would never equal
        // 255.
        EXPECT_EQ(utf8::count_byte(s, value), static_cast<std::size_t>(std::count(s.begin(), s.end(), static_cast<char>(value))))
            << length << "+" << offset << " value " << int(value);
      }
    }
  }
}

}  // namespace
}  // namespace base

/*
 * Checks bytes with a small state machine kept in the object between calls: after E2 82 one byte
 * is pending, and AC in the next call completes the character. Between characters, ASCII is
 * skipped in runs. Once a byte fails, later calls return false too.
 */
#include "util/utf8_validator.h"

#include <cstdint>
#include <cstring>

namespace plok {

namespace {

constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ULL;

// Skips a run of ASCII, eight bytes at a time.
std::size_t ascii_run(const unsigned char* data, std::size_t size) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, 8);
    if (word & HIGH_BITS) break;
  }
  while (i < size && data[i] < 0x80) ++i;
  return i;
}

}  // namespace

bool Utf8Validator::feed(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (valid_ && i < size) {
    if (pending_ > 0) {
      const unsigned char byte = data[i++];
      if (byte < low_ || byte > high_) {
        valid_ = false;
        break;
      }
      --pending_;
      // Only the first continuation byte can have a narrowed range: after E0 A0 the third byte may
      // again be 80 to BF.
      low_ = 0x80;
      high_ = 0xBF;
      continue;
    }
    i += ascii_run(data + i, size - i);
    if (i == size) break;
    const unsigned char lead = data[i++];
    if (lead >= 0xC2 && lead <= 0xDF) {
      pending_ = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      pending_ = 2;
      if (lead == 0xE0) low_ = 0xA0;   // overlong
      if (lead == 0xED) high_ = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      pending_ = 3;
      if (lead == 0xF0) low_ = 0x90;   // overlong
      if (lead == 0xF4) high_ = 0x8F;  // above U+10FFFF
    } else {
      // ASCII was skipped above, so this leaves 80 to C1 and F5 to FF, none of which can start a
      // character.
      valid_ = false;
    }
  }
  return valid_;
}

}  // namespace plok

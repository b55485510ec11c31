/*
 * Converts between bytes and Base64 text through a 24-bit group: three bytes on one side, four
 * 6-bit digits on the other. Decoding checks the whole input first, so its loop needs no error
 * handling.
 */
#include "util/text/base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace plok {
namespace {

constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t NOT_IN_ALPHABET = 0xFF;

constexpr std::array<std::uint8_t, 256> DIGIT_VALUES = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(NOT_IN_ALPHABET);
  for (std::size_t i = 0; i < ALPHABET.size(); ++i) values[static_cast<unsigned char>(ALPHABET[i])] = static_cast<std::uint8_t>(i);
  return values;
}();

std::uint8_t digit_value(char c) { return DIGIT_VALUES[static_cast<unsigned char>(c)]; }

// Only the exact shape is accepted: the clipboard file must hold nothing but the encoded text.
bool is_well_formed(std::string_view encoded) {
  if (encoded.size() % 4 != 0) return false;
  const std::size_t data_end = encoded.find_last_not_of('=');
  // With no character other than "=", all of the input counts as padding: "====" gives 4 and is
  // refused, empty input gives 0 and passes.
  const std::size_t padding = data_end == std::string_view::npos ? encoded.size() : encoded.size() - data_end - 1;
  if (padding > 2) return false;
  // "=" is not in the alphabet, so one before the final padding fails here.
  return std::all_of(encoded.begin(), encoded.end() - static_cast<std::ptrdiff_t>(padding),
                     [](char c) { return digit_value(c) != NOT_IN_ALPHABET; });
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string encoded;
  encoded.reserve(4 * ((bytes.size() + 2) / 3));
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 3; ++j)
      group = group << 8 | (j < count ? static_cast<unsigned char>(bytes[i + j]) : 0U);
    // A group of `count` bytes yields count + 1 digits, then "=". The single byte 0x41 makes the
    // group 0x410000, whose first two digits are both 16: "QQ==".
    for (std::size_t j = 0; j < 4; ++j)
      encoded += j <= count ? ALPHABET[(group >> (18 - 6 * j)) & 0x3F] : '=';
  }
  return encoded;
}

std::optional<std::string> base64_decode(std::string_view encoded) {
  if (!is_well_formed(encoded)) return std::nullopt;
  const std::size_t padding = encoded.empty() ? 0 : encoded.size() - (encoded.find_last_not_of('=') + 1);
  std::string decoded;
  decoded.reserve(3 * encoded.size() / 4);
  for (std::size_t i = 0; i < encoded.size(); i += 4) {
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 4; ++j)
      group = group << 6 | (encoded[i + j] == '=' ? 0U : digit_value(encoded[i + j]));
    for (std::size_t j = 0; j < 3; ++j) decoded += static_cast<char>((group >> (16 - 8 * j)) & 0xFF);
  }
  // Each "=" was decoded as zero bits and stands for one byte too many: "QQ==" gives three bytes,
  // cut to one.
  decoded.resize(decoded.size() - padding);
  return decoded;
}

}  // namespace plok

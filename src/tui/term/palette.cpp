/*
 * Converts between RGB colours and entries 16 to 255 of the terminal palette, and reads hex colour
 * strings. nearest_palette_index searches a table filled once from palette_color, so the two agree
 * on what each entry looks like.
 */
#include "tui/term/palette.h"

#include <limits>

namespace tui {
namespace {

constexpr std::array<std::uint8_t, 6> CUBE_LEVELS = {0, 95, 135, 175, 215, 255};

std::optional<int> hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

}  // namespace

// index must be 16 to 255; a smaller one would make cube negative and read outside CUBE_LEVELS.
Rgb palette_color(int index) {
  if (index >= 232) {
    // The ramp runs from 8 at 232 to 238 at 255, so the value fits in a byte.
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  const int cube = index - 16;
  // The cube offset is three base-6 digits: index 110 gives 94, digits 2, 3, 4, so (135, 175,
  // 215).
  return {CUBE_LEVELS[cube / 36], CUBE_LEVELS[cube / 6 % 6], CUBE_LEVELS[cube % 6]};
}

int nearest_palette_index(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Every style string's colours come through here while the style tables are built at start.
  static const std::array<Rgb, 256> colors = [] {
    std::array<Rgb, 256> all{};
    for (int index = 16; index < 256; ++index) all[static_cast<std::size_t>(index)] = palette_color(index);
    return all;
  }();
  int best = 16;
  int best_distance = std::numeric_limits<int>::max();
  for (int index = 16; index < 256; ++index) {
    const Rgb& c = colors[static_cast<std::size_t>(index)];
    const int dr = c[0] - r, dg = c[1] - g, db = c[2] - b;
    const int distance = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index on a tie.
    if (distance < best_distance) best = index, best_distance = distance;
  }
  return best;
}

std::optional<Rgb> parse_hex_color(std::string_view text) {
  if (text.empty() || text[0] != '#') return std::nullopt;
  text.remove_prefix(1);
  if (text.size() != 3 && text.size() != 6) return std::nullopt;
  const std::size_t per = text.size() / 3;
  Rgb rgb{};
  for (std::size_t i = 0; i < 3; ++i) {
    int value = 0;
    for (std::size_t j = 0; j < per; ++j) {
      const auto digit = hex_digit(text[i * per + j]);
      if (!digit) return std::nullopt;
      value = value * 16 + *digit;
    }
    // A short digit is doubled: 'f' becomes 15 * 17 = 255, the same as "ff".
    rgb[i] = static_cast<std::uint8_t>(per == 1 ? value * 17 : value);
  }
  return rgb;
}

}  // namespace tui

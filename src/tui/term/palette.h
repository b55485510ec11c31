#pragma once
// Mapping of RGB colours to the terminal's 256-colour palette.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tui {

using Rgb = std::array<std::uint8_t, 3>;

// The xterm palette entry 16..255 (6x6x6 cube and grey ramp) nearest to the colour. Entries
// 0..15 are never chosen: terminal themes change them.
int nearest_palette_index(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// The colour of a palette entry 16..255.
Rgb palette_color(int index);

// "#rrggbb" or "#rgb" (hex digits in either case); anything else is nullopt.
std::optional<Rgb> parse_hex_color(std::string_view text);

}  // namespace tui

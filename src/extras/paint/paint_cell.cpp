/*
 * Maps colours and modes to their texts and back by position in a table, and creates empty grids.
 */
#include "extras/paint/paint_cell.h"

#include <algorithm>

namespace plok::paint {
namespace {

// Indexed by the Color value, so the order must match the enum; the mode labels depend on Mode in
// the same way.
constexpr std::array<std::string_view, 12> COLOR_VALUES = {
    "#333", "#888", "#fff", "#840", "#c00", "#f80", "#fc0", "#0c0", "#08c", "#00c", "#c0c", "#808",
};
constexpr std::array<std::string_view, 6> MODE_LABELS = {
    "Draw Block", "Fill Area", "Draw Line", "Draw Arrow", "Draw Rectangle", "Text",
};

}  // namespace

const std::u32string PRINTABLE_CHARS =
    U"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ "
    U"\t\n\r\x0b\x0c"
    U"öäüß│├─└\u00a0";

std::string_view color_value(Color color) { return COLOR_VALUES[static_cast<std::size_t>(color)]; }

// Only the exact stored spelling matches: "#fff" gives WHITE, while "#FFF" and "#ffffff" give
// nullopt.
std::optional<Color> color_from_value(std::string_view value) {
  const auto found = std::find(COLOR_VALUES.begin(), COLOR_VALUES.end(), value);
  if (found == COLOR_VALUES.end()) return std::nullopt;
  return static_cast<Color>(found - COLOR_VALUES.begin());
}

std::string_view mode_label(Mode mode) { return MODE_LABELS[static_cast<std::size_t>(mode)]; }

bool is_line_char(std::string_view text) {
  return std::find(LINE_CHARS.begin(), LINE_CHARS.end(), text) != LINE_CHARS.end();
}

Grid blank_grid(int rows, int columns) {
  // Negative sizes become 0 before the conversion, which would otherwise turn them into huge
  // counts.
  return Grid(static_cast<std::size_t>(std::max(rows, 0)), Row(static_cast<std::size_t>(std::max(columns, 0))));
}

}  // namespace plok::paint

#pragma once
// The paint board's vocabulary: palette, drawing modes, line characters, cells and grids.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plok::paint {

// In the order of the swatches on screen.
enum class Color : unsigned char {
  BLACK, GRAY, WHITE, BROWN, RED, ORANGE, YELLOW, GREEN, LIGHT_BLUE, BLUE, PINK, PURPLE,
};
inline constexpr std::array<Color, 12> PALETTE = {
    Color::BLACK, Color::GRAY, Color::WHITE,      Color::BROWN, Color::RED,  Color::ORANGE,
    Color::YELLOW, Color::GREEN, Color::LIGHT_BLUE, Color::BLUE, Color::PINK, Color::PURPLE,
};

// The colour as it is stored in files and styles, e.g. "#fff".
std::string_view color_value(Color color);
std::optional<Color> color_from_value(std::string_view value);

// In the order of the mode buttons.
enum class Mode : unsigned char { BLOCK, FILL, LINE, ARROW, RECTANGLE, TEXT };
inline constexpr std::array<Mode, 6> MODES = {Mode::BLOCK, Mode::FILL,      Mode::LINE,
                                             Mode::ARROW, Mode::RECTANGLE, Mode::TEXT};
std::string_view mode_label(Mode mode);

inline constexpr std::string_view BLOCK = "█";
inline constexpr std::string_view VERTICAL_LINE = "│";
inline constexpr std::string_view HORIZONTAL_LINE = "─";
inline constexpr std::string_view ARROW_LEFT = "◂";
inline constexpr std::string_view ARROW_RIGHT = "▸";
inline constexpr std::string_view ARROW_UP = "▴";
inline constexpr std::string_view ARROW_DOWN = "▾";
inline constexpr std::string_view CROSSING_LINES = "┼";
inline constexpr std::array<std::string_view, 7> LINE_CHARS = {
    VERTICAL_LINE, HORIZONTAL_LINE, ARROW_LEFT, ARROW_RIGHT, ARROW_UP, ARROW_DOWN, CROSSING_LINES,
};
bool is_line_char(std::string_view text);

// What typing accepts: printable ASCII with its white space, then a few extras.
extern const std::u32string PRINTABLE_CHARS;

struct Cell {
  Color color = Color::WHITE;
  std::string ch;  // UTF-8 text of one character, or "" for none
  bool operator==(const Cell&) const = default;
};

// Rows from the top; all rows equally long.
using Row = std::vector<Cell>;
using Grid = std::vector<Row>;

struct Point {
  int x = 0;  // column
  int y = 0;  // row
  auto operator<=>(const Point&) const = default;
};

Grid blank_grid(int rows, int columns);
inline int grid_width(const Grid& grid) { return grid.empty() ? 0 : static_cast<int>(grid.front().size()); }
inline int grid_height(const Grid& grid) { return static_cast<int>(grid.size()); }
inline bool inside(const Grid& grid, Point p) {
  return p.x >= 0 && p.y >= 0 && p.y < grid_height(grid) && p.x < static_cast<int>(grid[p.y].size());
}

}  // namespace plok::paint

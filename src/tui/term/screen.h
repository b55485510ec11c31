#pragma once
// The cell grid one frame is drawn into. Wide characters take two cells: the first holds the
// grapheme with width 2, the second is a continuation cell with width 0.
#include <string>
#include <string_view>
#include <optional>
#include <vector>

#include "tui/term/cell_style.h"

namespace tui {

struct Cell {
  std::string grapheme = " ";  // UTF-8 of one grapheme cluster (base + combining marks)
  std::uint8_t width = 1;      // 1, 2, or 0 for the right half of a wide character
  CellStyle style;
  bool operator==(const Cell&) const = default;
};

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

class Screen {
 public:
  Screen() = default;
  Screen(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  const Cell& at(int x, int y) const;
  Cell& at(int x, int y);

  // Writes text starting at (x, y), clipped at max_x (exclusive; -1 = screen width).
  // Combining marks join the previous cell; wide characters take two cells (or are replaced
  // by a blank if only one cell is left). Returns the column after the last written cell.
  int put(int x, int y, std::u32string_view text, const CellStyle& style, int max_x = -1);
  void fill(int x, int y, int w, int h, const CellStyle& style);  // blanks

  std::optional<Point> cursor;  // where the terminal cursor is shown; none = hidden

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Cell> cells_;

  // Writers that never leave half of a wide character behind.
  void clear_overlap(int x, int y);
  void set(int x, int y, Cell cell);
  void set_wide(int x, int y, std::string grapheme, const CellStyle& style);
};

// Display width of one code point: 0 for combining marks and other zero-width characters,
// 2 for wide East Asian characters and emoji, 1 otherwise (control characters count 1 here;
// callers render them visibly before they reach the screen).
int char_width(char32_t c);

}  // namespace tui

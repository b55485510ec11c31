#pragma once
// The cell grid one frame is drawn into. Wide characters take two cells: the first holds the
// grapheme with width 2, the second is a continuation cell with width 0.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "tui/term/cell_style.h"

namespace tui {

// UTF-8 of one grapheme cluster, held in the cell itself: a frame fills, copies and compares
// thousands of cells, so a cell must be plain bytes. A cluster longer than the room keeps its
// base and the marks up to the first that does not fit (a prefix, never a later mark without an
// earlier one); no terminal stacks more marks than that in one cell anyway.
class Grapheme {
 public:
  static constexpr std::size_t CAPACITY = 18;

  Grapheme() = default;
  Grapheme(std::string_view utf8) { *this += utf8; }  // NOLINT: implicit, like a string
  Grapheme(const char* utf8) : Grapheme(std::string_view(utf8)) {}  // NOLINT
  static Grapheme of(char32_t c);

  // Appends whole code points while they fit; once one did not, nothing more.
  Grapheme& operator+=(std::string_view utf8);
  Grapheme& operator+=(char32_t c);

  std::string_view view() const { return {data_, size()}; }
  operator std::string_view() const { return view(); }  // NOLINT: reads like a string
  std::size_t size() const { return size_ & SIZE_BITS; }
  bool empty() const { return size() == 0; }
  char operator[](std::size_t i) const { return data_[i]; }

  bool operator==(const Grapheme& other) const {
    return size_ == other.size_ && std::memcmp(data_, other.data_, size()) == 0;
  }
  bool operator==(std::string_view other) const { return view() == other; }
  bool operator==(const char* other) const { return view() == std::string_view(other); }

 private:
  static constexpr std::uint8_t SIZE_BITS = 0x7F;
  static constexpr std::uint8_t FULL = 0x80;  // set in size_ once a code point did not fit

  char data_[CAPACITY] = {};
  std::uint8_t size_ = 0;
};

std::ostream& operator<<(std::ostream& out, const Grapheme& g);

struct Cell {
  Grapheme grapheme = " ";  // base + combining marks
  std::uint8_t width = 1;   // 1, 2, or 0 for the right half of a wide character
  CellStyle style;
  bool operator==(const Cell&) const = default;
};
static_assert(std::has_unique_object_representations_v<Cell>, "cells are compared as bytes");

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
  // Whether row y holds the same cells as row y of `other` (of the same width).
  bool same_row(const Screen& other, int y) const;
  // The cells [x, x + w) of row y, all inside the screen.
  std::span<const Cell> cells(int x, int y, int w) const;
  // Copies cells drawn earlier back to (x, y), as they were: the caller knows that nothing
  // around them is half of a wide character.
  void copy_cells(int x, int y, std::span<const Cell> cells);

  // Writes text starting at (x, y), clipped at max_x (exclusive; -1 = screen width).
  // Combining marks join the previous cell; wide characters take two cells (or are replaced
  // by a blank if only one cell is left). Returns the column after the last written cell.
  int put(int x, int y, std::u32string_view text, const CellStyle& style, int max_x = -1);
  void fill(int x, int y, int w, int h, const CellStyle& style);  // blanks
  void clear();  // every cell a default blank, no cursor

  std::optional<Point> cursor;  // where the terminal cursor is shown; none = hidden

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Cell> cells_;

  // Writers that never leave half of a wide character behind.
  void clear_overlap(int x, int y);
  void set(int x, int y, Cell cell);
  void set_wide(int x, int y, Grapheme grapheme, const CellStyle& style);
};

// Display width of one code point: 0 for combining marks and other zero-width characters,
// 2 for wide East Asian characters and emoji, 1 otherwise (control characters count 1 here;
// callers render them visibly before they reach the screen).
int char_width(char32_t c);

}  // namespace tui

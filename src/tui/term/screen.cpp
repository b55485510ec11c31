#include "tui/term/screen.h"

#include <utf8proc.h>

#include <algorithm>
#include <cassert>
#include <ostream>

#include "base/utf8.h"

namespace tui {

Grapheme Grapheme::of(char32_t c) {
  Grapheme g;
  g += c;
  return g;
}

Grapheme& Grapheme::operator+=(std::string_view utf8) {
  // Whole code points only: a cut one would be invalid UTF-8 on the terminal.
  std::size_t i = 0;
  while (i < utf8.size() && !(size_ & FULL)) {
    std::size_t n = 1;
    while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
    if (size_ + n > CAPACITY) {
      size_ = static_cast<std::uint8_t>(size_ | FULL);
      break;
    }
    std::memcpy(data_ + size_, utf8.data() + i, n);
    size_ = static_cast<std::uint8_t>(size_ + n);
    i += n;
  }
  return *this;
}

Grapheme& Grapheme::operator+=(char32_t c) {
  if (c < 0x80 && size_ < CAPACITY) {
    data_[size_++] = static_cast<char>(c);
    return *this;
  }
  return *this += std::string_view(base::to_utf8(c));
}

std::ostream& operator<<(std::ostream& out, const Grapheme& g) { return out << g.view(); }

int char_width(char32_t c) {
  if (c < 0xA0) return 1;  // ASCII and the C1 controls, shown in one cell
  if (c > 0x10FFFF) return 1;
  // utf8proc's widths follow East Asian Width, where emoji shown as emoji by default are wide.
  return utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
}

Screen::Screen(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

const Cell& Screen::at(int x, int y) const {
  assert(x >= 0 && x < width_ && y >= 0 && y < height_);
  return cells_[static_cast<std::size_t>(y * width_ + x)];
}

Cell& Screen::at(int x, int y) {
  assert(x >= 0 && x < width_ && y >= 0 && y < height_);
  return cells_[static_cast<std::size_t>(y * width_ + x)];
}

bool Screen::same_row(const Screen& other, int y) const {
  assert(other.width_ == width_ && y >= 0 && y < height_ && y < other.height_);
  if (width_ == 0) return true;
  const auto row = static_cast<std::size_t>(y * width_);
  return std::memcmp(&cells_[row], &other.cells_[row], sizeof(Cell) * static_cast<std::size_t>(width_)) == 0;
}

std::span<const Cell> Screen::cells(int x, int y, int w) const {
  assert(x >= 0 && w >= 0 && x + w <= width_ && y >= 0 && y < height_);
  return {cells_.data() + static_cast<std::size_t>(y * width_ + x), static_cast<std::size_t>(w)};
}

void Screen::copy_cells(int x, int y, std::span<const Cell> cells) {
  assert(x >= 0 && x + static_cast<int>(cells.size()) <= width_ && y >= 0 && y < height_);
  std::copy(cells.begin(), cells.end(), cells_.begin() + static_cast<std::ptrdiff_t>(y * width_ + x));
}

void Screen::clear_overlap(int x, int y) {
  // Overwriting half of a wide character leaves the other half as a blank of the same style.
  const Cell& old = at(x, y);
  if (old.width == 0 && x > 0) at(x - 1, y) = Cell{" ", 1, at(x - 1, y).style};
  if (old.width == 2 && x + 1 < width_) at(x + 1, y) = Cell{" ", 1, at(x + 1, y).style};
}

void Screen::set(int x, int y, Cell cell) {
  clear_overlap(x, y);
  at(x, y) = std::move(cell);
}

void Screen::set_wide(int x, int y, Grapheme grapheme, const CellStyle& style) {
  clear_overlap(x, y);
  clear_overlap(x + 1, y);
  at(x, y) = Cell{std::move(grapheme), 2, style};
  at(x + 1, y) = Cell{"", 0, style};
}

int Screen::put(int x, int y, std::u32string_view text, const CellStyle& style, int max_x) {
  const int limit = (max_x < 0 || max_x > width_) ? width_ : max_x;
  const bool row_visible = y >= 0 && y < height_;
  int last = -1;  // column of the last cell written by this call, for combining marks
  bool last_substituted = false;  // marks on a wide character replaced by a blank are dropped
  for (const char32_t c : text) {
    const int w = char_width(c);
    if (w == 0) {
      const int target = last >= 0 ? last : x - 1;
      if (row_visible && !last_substituted && target >= 0 && target < limit) {
        Cell& base = at(target, y);
        const int base_x = base.width == 0 && target > 0 ? target - 1 : target;
        at(base_x, y).grapheme += c;
      }
      continue;
    }
    if (x >= limit) break;
    if (row_visible && x >= 0) {
      last_substituted = w == 2 && x + 1 >= limit;
      if (last_substituted) {
        set(x, y, Cell{" ", 1, style});
      } else if (w == 2) {
        set_wide(x, y, Grapheme::of(c), style);
      } else {
        set(x, y, Cell{Grapheme::of(c), 1, style});
      }
      last = x;
    } else if (row_visible && x == -1 && w == 2) {
      set(0, y, Cell{" ", 1, style});  // the right half of a character cut at the left edge
    }
    x += (w == 2 && x + 1 >= limit) ? 1 : w;
  }
  return x;
}

void Screen::clear() {
  std::fill(cells_.begin(), cells_.end(), Cell{});
  cursor.reset();
}

void Screen::fill(int x, int y, int w, int h, const CellStyle& style) {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
  if (x0 >= x1) return;
  const Cell blank{" ", 1, style};
  for (int row = y0; row < y1; ++row) {
    // Only a wide character across the edges can leave half of itself outside.
    clear_overlap(x0, row);
    clear_overlap(x1 - 1, row);
    for (int col = x0; col < x1; ++col) {
      cells_[static_cast<std::size_t>(row * width_ + col)] = blank;
    }
  }
}

}  // namespace tui

/*
 * Measures long lines by storing only the characters that are not one cell wide, each with a
 * running total, so positions are found by binary search instead of a pass over the text. The
 * control defaults below decline each request, which leaves the decision to the window.
 */
#include "tui/layout/ui_control.h"

#include <algorithm>

namespace tui {

void LineWidths::add_odd(std::size_t index, int cells) {
  // With character 2 of two cells and character 5 of none, the totals are 0 and 1, and
  // cells_before(6) is 6 + 1 + 0 - 1 = 6.
  const long long before = odd_.empty() ? 0 : odd_.back().extra_before + odd_.back().cells - 1;
  odd_.push_back({index, cells, before});
}

std::pair<std::size_t, int> LineWidths::next_odd(std::size_t index) const {
  const auto it = std::lower_bound(odd_.begin(), odd_.end(), index, [](const Odd& o, std::size_t i) { return o.index < i; });
  return it == odd_.end() ? std::pair{length_, 1} : std::pair{it->index, it->cells};
}

int LineWidths::cells_before(std::size_t index) const {
  const auto it = std::lower_bound(odd_.begin(), odd_.end(), index, [](const Odd& o, std::size_t i) { return o.index < i; });
  if (it == odd_.begin()) return static_cast<int>(index);
  const Odd& last = *std::prev(it);
  return static_cast<int>(static_cast<long long>(index) + last.extra_before + last.cells - 1);
}

std::size_t LineWidths::index_at_cell(int cell) const {
  // Binary search on the characters: cells_before grows with the index.
  std::size_t lo = 0;
  std::size_t hi = length_;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    // Finds the first character that ends beyond cell. If character 2 is two cells wide, cells 2
    // and 3 both give 2.
    if (cells_before(mid + 1) <= cell) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

UIControl::~UIControl() = default;
std::optional<int> UIControl::preferred_width(int) { return std::nullopt; }
std::optional<int> UIControl::preferred_height(int, int) { return std::nullopt; }
// False lets the window go on to its own wheel scrolling.
bool UIControl::mouse_handler(const MouseEvent&) { return false; }
bool UIControl::move_cursor_vertically(int) { return false; }
void UIControl::move_cursor_into_view(std::size_t, std::size_t) {}

}  // namespace tui

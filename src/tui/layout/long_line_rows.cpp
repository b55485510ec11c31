/*
 * Breaks a line into rows from the widths of its characters alone, storing just where each row
 * ends. The queries call add_row until they know enough, so asking about a row near the start of a
 * long line stays cheap, while count and last_row_full go to the end. After the line or the room
 * changes, update must run before the next query: it drops the rows that may differ and leaves the
 * others.
 */
#include "tui/layout/long_line_rows.h"

#include <algorithm>

namespace tui {

std::size_t first_width_difference(const LineWidths& a, const LineWidths& b) {
  const std::size_t shorter = std::min(a.length(), b.length());
  const auto& odd_a = a.odd();
  const auto& odd_b = b.odd();
  const std::size_t common = std::min(odd_a.size(), odd_b.size());
  for (std::size_t k = 0; k < common; ++k) {
    if (odd_a[k].index != odd_b[k].index || odd_a[k].cells != odd_b[k].cells) {
      // Where the two lists part, the smaller index is a character listed for one line only, or
      // for both with different cells. Indexes beyond the shorter line do not count.
      return std::min({odd_a[k].index, odd_b[k].index, shorter});
    }
  }
  if (odd_a.size() > common) return std::min(odd_a[common].index, shorter);
  if (odd_b.size() > common) return std::min(odd_b[common].index, shorter);
  return shorter;
}

void LongLineRows::update(const LineWidths& widths, int first_room, int next_room) {
  first_room = std::max(1, first_room);
  next_room = std::max(1, next_room);
  if (first_room != first_room_ || next_room != next_room_) {
    ends_.clear();
  } else {
    // A row stays as it was when every character it looked at is unchanged; it looked at the
    // one after its end to see that it did not fit.
    const std::size_t same = first_width_difference(widths_, widths);
    // With ends 10, 20, 30 and a first difference at 20, only the row ending at 10 stays: the row
    // ending at 20 had looked at character 20.
    if (same < widths_.length() || same < widths.length()) {
      ends_.erase(std::lower_bound(ends_.begin(), ends_.end(), same), ends_.end());
    }
  }
  widths_ = widths;
  first_room_ = first_room;
  next_room_ = next_room;
}

void LongLineRows::add_row() {
  const std::size_t n = widths_.length();
  std::size_t i = ends_.empty() ? 0 : ends_.back();
  const std::size_t start = i;
  const int room = this->room(ends_.size());
  int used = 0;
  while (i < n) {
    const auto [odd, cells] = widths_.next_odd(i);
    if (i < odd) {
      const std::size_t take = std::min<std::size_t>(odd - i, static_cast<std::size_t>(std::max(0, room - used)));
      if (take == 0) break;
      i += take;
      used += static_cast<int>(take);
      continue;
    }
    // The first character of a row is taken even when it is wider than the room, so each row of a
    // non-empty line moves forward. A zero-width character still joins a row that is exactly full.
    if (used + cells > room && i != start) break;
    used += cells;
    ++i;
  }
  // An empty line gets one row ending at 0, which also makes complete() true and ends the loops
  // that call this.
  ends_.push_back(i);
}

bool LongLineRows::has(std::size_t row) {
  while (ends_.size() <= row && !complete()) add_row();
  return row < ends_.size();
}

std::size_t LongLineRows::count() {
  while (!complete()) add_row();
  return ends_.size();
}

std::size_t LongLineRows::start(std::size_t row) {
  has(row);
  return row == 0 ? 0 : ends_[row - 1];
}

std::size_t LongLineRows::end(std::size_t row) {
  has(row);
  return ends_[row];
}

std::size_t LongLineRows::row_of(std::size_t index) {
  while ((ends_.empty() || ends_.back() <= index) && !complete()) add_row();
  // An end is exclusive, so the row holding index is the first whose end is greater: with ends 4
  // and 6, index 4 is in row 1.
  const auto it = std::upper_bound(ends_.begin(), ends_.end(), index);
  return it == ends_.end() ? ends_.size() - 1 : static_cast<std::size_t>(it - ends_.begin());
}

bool LongLineRows::last_row_full() {
  const std::size_t last = count() - 1;
  const std::size_t from = start(last);
  return widths_.cells_before(ends_[last]) - widths_.cells_before(from) >= room(last);
}

}  // namespace tui

#pragma once
// Where a long line wraps, worked out only as far as it is asked for and kept from frame to
// frame: after an edit only the rows from the first character whose width changed are worked
// out again. Rows are found from runs of one-cell characters, not one character at a time.
#include <cstddef>
#include <vector>

#include "tui/layout/ui_control.h"

namespace tui {

// The first character index at which the two lines' characters differ in width, or the shorter
// length when they agree that far.
std::size_t first_width_difference(const LineWidths& a, const LineWidths& b);

class LongLineRows {
 public:
  // `first_room` cells for the first row, `next_room` for every later one (both at least 1).
  void update(const LineWidths& widths, int first_room, int next_room);

  bool has(std::size_t row);           // the line has that many rows and one more
  std::size_t count();                 // rows of the whole line
  std::size_t start(std::size_t row);  // characters [start, end) of a row that exists
  std::size_t end(std::size_t row);
  std::size_t row_of(std::size_t index);  // the row holding a character; the last one past the end
  bool last_row_full();                // the last row's characters fill its room

 private:
  int room(std::size_t row) const { return row == 0 ? first_room_ : next_room_; }
  bool complete() const { return !ends_.empty() && ends_.back() >= widths_.length(); }
  void add_row();  // works out the row after the known ones

  LineWidths widths_;
  int first_room_ = 0;
  int next_room_ = 0;
  std::vector<std::size_t> ends_;  // of the rows worked out so far, in order
};

}  // namespace tui

#pragma once
// A stretch of one line of a text, read from the text's tree as it moves along the line, so that
// a background pass over a line of a hundred megabytes holds a few blocks of it instead of a
// copy of the whole line.
#include <cstddef>
#include <string>
#include <string_view>

#include "tui/text/text.h"

namespace tui {

class LineWindow {
 public:
  LineWindow(const Text& text, std::size_t row);

  std::size_t line_size() const { return line_size_; }
  // Makes the window hold the characters [from, to) of the line, `to` clamped to the line's end.
  // What it holds from `from` on stays and only the rest is read; what lies before is dropped.
  void cover(std::size_t from, std::size_t to);
  // The characters held: the line's from start() on.
  std::u32string_view view() const { return chars_; }
  std::size_t start() const { return start_; }
  std::size_t end() const { return start_ + chars_.size(); }
  bool reaches_line_end() const { return end() == line_size_; }

 private:
  void read(std::size_t to);  // appends up to the line's character `to`

  Text text_;  // a snapshot: the editor's text may change meanwhile
  Index line_start_;
  std::size_t line_size_;
  std::size_t start_ = 0;
  std::u32string chars_;
};

}  // namespace tui

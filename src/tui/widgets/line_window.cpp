#include "tui/widgets/line_window.h"

#include <algorithm>

namespace tui {
namespace {

// Read in blocks of this many characters: one walk down the tree each, and no large temporary.
constexpr std::size_t READ_BLOCK = 1 << 14;

}  // namespace

LineWindow::LineWindow(const Text& text, std::size_t row)
    : text_(text), line_start_(text.line_start(row)), line_size_(text.line_end(row) - line_start_) {}

void LineWindow::cover(std::size_t from, std::size_t to) {
  to = std::min(to, line_size_);
  from = std::min(from, to);
  if (from < start_ || from > end()) {
    chars_.clear();
    start_ = from;
  } else {
    chars_.erase(0, from - start_);
    start_ = from;
  }
  // A window that once had to be large does not keep its memory for good.
  if (chars_.capacity() > 4 * std::max(to - from, READ_BLOCK)) chars_.shrink_to_fit();
  read(to);
}

void LineWindow::read(std::size_t to) {
  while (end() < to) {
    const std::size_t count = std::min(READ_BLOCK, to - end());
    chars_ += text_.u32(line_start_ + end(), count);
  }
}

}  // namespace tui

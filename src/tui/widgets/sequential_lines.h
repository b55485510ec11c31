#pragma once
#include <algorithm>
#include <string>
#include <string_view>

#include "tui/text/text.h"

namespace tui {

// The lines of a text from a given row on, one after another. Read in blocks, so that a run of
// lines costs one walk down the tree per block instead of two per line.
class SequentialLines {
 public:
  SequentialLines(const Text& text, std::size_t row) : text_(text), row_(row), next_(text.line_start(row)) {}

  // The next line without its '\n'; valid until the next call.
  std::u32string_view next() {
    const std::u32string_view rest = std::u32string_view(block_).substr(std::min(used_, block_.size()));
    if (const std::size_t end = rest.find(U'\n'); end != std::u32string_view::npos) return take(rest.substr(0, end));
    if (!block_.empty() && next_ + rest.size() >= text_.size()) return take(rest);  // the last line
    // Refill from the line's start, in blocks that grow while the run goes on, so that a single
    // line costs little; a line longer than the largest block is taken whole.
    for (;;) {
      block_ = text_.u32(next_, block_size_);
      used_ = 0;
      const std::size_t end = block_.find(U'\n');
      const bool complete = end != std::u32string::npos || next_ + block_.size() >= text_.size();
      if (complete || block_size_ < BLOCK) block_size_ = std::min(BLOCK, 2 * block_size_);
      if (end != std::u32string::npos) return take(std::u32string_view(block_).substr(0, end));
      if (complete) return take(block_);  // the last line
      if (block_.size() >= BLOCK) {
        block_ = text_.line(row_);
        return take(block_);
      }
    }
  }

 private:
  // Larger blocks save little and leave a background thread's allocator holding their memory.
  static constexpr std::size_t BLOCK = 1 << 14;

  std::u32string_view take(std::u32string_view line) {
    used_ = static_cast<std::size_t>(line.data() - block_.data()) + line.size() + 1;
    next_ += line.size() + 1;
    ++row_;
    return line;
  }

  const Text& text_;
  std::size_t row_;
  Index next_;            // where the next line starts in the text
  std::u32string block_;  // text from some line start on
  std::size_t used_ = 0;  // of `block_`: up to the next line's start
  std::size_t block_size_ = 256;
};

}  // namespace tui

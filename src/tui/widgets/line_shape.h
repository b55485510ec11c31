#pragma once
// How a line lays out once processed, found without processing it: which source characters
// become other than one display character (tabs, control characters) and which display
// characters are not one cell wide. A long line is then built only a piece at a time.
#include <bitset>
#include <string_view>
#include <vector>

#include "tui/layout/ui_control.h"
#include "tui/widgets/processor.h"

namespace tui {

class LineShape {
 public:
  // Valid only when every processor works on pieces.
  LineShape(std::u32string_view line, const std::vector<ProcessorPtr>& processors);
  // The shape of `line`, which is the line of `before` with `removed` characters at `edit`
  // replaced by `inserted` ones: past the edit only shifted, unless a widened character there
  // may now start at another cell.
  LineShape(const LineShape& before, std::u32string_view line, std::size_t edit, std::size_t removed,
            std::size_t inserted, const std::vector<ProcessorPtr>& processors);

  std::size_t source_length() const { return source_length_; }
  const LineWidths& widths() const { return widths_; }
  std::size_t display_of(std::size_t column) const;   // the first display character of a source one
  std::size_t source_of(std::size_t position) const;  // the source character a display one shows
  // The cell column the processors see left of a source character: control characters are
  // widened to their caret notation only after them.
  int processor_column(std::size_t column) const;

 private:
  struct Expansion {
    std::size_t source;
    std::size_t display;
    std::size_t count;  // display characters
  };

  // What the processors widen, and the ASCII part of it with the control characters.
  struct Widened {
    std::bitset<128> ascii;
    std::u32string all;
  };
  static Widened widened_by(const std::vector<ProcessorPtr>& processors);
  // Lays out the source characters [from, to) of `line` from display character `display`.
  void scan(std::u32string_view line, std::size_t from, std::size_t to, std::size_t& display,
            const std::vector<ProcessorPtr>& processors);

  std::size_t source_length_ = 0;
  LineWidths widths_;
  std::vector<Expansion> expansions_;  // of every character the processors widen, and controls
  // Source columns of the characters that leave the processors as control characters, once for
  // each of them.
  std::vector<std::size_t> controls_;
};

}  // namespace tui

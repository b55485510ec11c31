#pragma once
// A place in a text as people write it: a line and, optionally, a column, both counted from 1.
#include <cstddef>
#include <optional>
#include <string_view>

#include "tui/text/text.h"

namespace plok {

struct LineColumn {
  std::size_t line = 1;
  std::optional<std::size_t> column;
  bool operator==(const LineColumn&) const = default;
};

// "12", "12:5" or "12,5": decimal numbers of at least 1, nothing around them.
std::optional<LineColumn> parse_line_column(std::string_view text);

// Where the place lies in `text`: a line beyond the end means the last line, a column beyond
// the end of its line the line's end, no column the line's start.
tui::Index index_of(const tui::Text& text, const LineColumn& place);

}  // namespace plok

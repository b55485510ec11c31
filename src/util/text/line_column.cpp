/*
 * Turns a typed place into an index in two steps: parsing lets through only counts of 1 or more,
 * and the lookup relies on that when it subtracts 1, then clamps what lies beyond the text.
 */
#include "util/text/line_column.h"

#include <algorithm>
#include <charconv>

namespace plok {
namespace {

std::optional<std::size_t> parse_count(std::string_view digits) {
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A number too large for size_t fails here, and so does 0, which would wrap around in index_of.
  if (error != std::errc() || end != digits.data() + digits.size() || value == 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<LineColumn> parse_line_column(std::string_view text) {
  const std::size_t separator = text.find_first_of(":,");
  const auto line = parse_count(text.substr(0, separator));
  if (!line) return std::nullopt;
  if (separator == std::string_view::npos) return LineColumn{*line, std::nullopt};
  const auto column = parse_count(text.substr(separator + 1));
  if (!column) return std::nullopt;
  return LineColumn{*line, column};
}

tui::Index index_of(const tui::Text& text, const LineColumn& place) {
  const std::size_t row = std::min(place.line, text.line_count()) - 1;
  const tui::Index start = text.line_start(row);
  const std::size_t length = text.line_end(row) - start;
  // Column 9 on a line of 4 characters gives min(8, 4), the line's end.
  return start + std::min(place.column.value_or(1) - 1, length);
}

}  // namespace plok

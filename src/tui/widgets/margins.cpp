/*
 * Turns a window's render info into styled fragments, with a newline fragment between screen rows,
 * for the columns beside a text area. Both margins work from the document lines on display: the
 * numbers walk that list row by row, while the scrollbar needs only its first and last line and
 * the content height. Neither keeps state between draws.
 */
#include "tui/widgets/margins.h"

#include <algorithm>
#include <string>

namespace tui {
namespace {

std::u32string ascii(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

// With 120 lines the largest number has three digits, so the margin takes 4 cells.
int NumberedMargin::width(const Document& document) {
  return static_cast<int>(std::to_string(document.line_count()).size()) + 1;
}

Fragments NumberedMargin::create_margin(const WindowRenderInfo& info, int width, int) {
  Fragments out;
  std::optional<std::size_t> previous;
  for (const std::size_t line : info.displayed_lines) {
    if (!out.empty()) out.push_back({"", U"\n", {}});
    // A wrapped line is listed once for each of its rows, so a repeat of the previous entry marks
    // a continuation.
    if (previous == line) {
      out.push_back({"class:line-number", std::u32string(static_cast<std::size_t>(width), U' '), {}});
      continue;
    }
    previous = line;
    std::string number = std::to_string(line + 1);
    if (static_cast<int>(number.size()) < width - 1) number.insert(0, static_cast<std::size_t>(width - 1) - number.size(), ' ');
    const bool current = info.cursor_line == line;
    out.push_back({current ? "class:current-line-number" : "class:line-number", ascii(number), {}});
    out.push_back({"class:line-number", U" ", {}});
  }
  return out;
}

Fragments ScrollbarMargin::create_margin(const WindowRenderInfo& info, int, int height) {
  // At least 1, because both fractions divide by it.
  const double content = static_cast<double>(std::max<std::size_t>(info.content_height, 1));
  const double visible_lines = static_cast<double>(info.displayed_lines.empty()
                                                        ? 0
                                                        : info.last_visible_line() - info.first_visible_line() + 1);
  const double fraction_visible = std::min(1.0, visible_lines / content);
  const double fraction_above = static_cast<double>(info.first_visible_line()) / content;
  const int thumb_height = std::clamp(static_cast<int>(height * fraction_visible), 1, std::max(height, 1));
  const bool at_end = info.last_visible_line() + 1 >= info.content_height;
  const int thumb_top = at_end ? height - thumb_height
                               : std::min(static_cast<int>(height * fraction_above), height - thumb_height);
  Fragments out;
  for (int row = 0; row < height; ++row) {
    if (row > 0) out.push_back({"", U"\n", {}});
    const bool thumb = row >= thumb_top && row < thumb_top + thumb_height;
    out.push_back({thumb ? "class:scrollbar.button" : "class:scrollbar.background", U" ", {}});
  }
  return out;
}

}  // namespace tui

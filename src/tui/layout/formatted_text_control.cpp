/*
 * Turns the fragments from a callback into a size and into lines to draw. Each sizing or content
 * call runs the callback and splits its result afresh, so the callback runs several times if a
 * redraw does both.
 */
#include "tui/layout/formatted_text_control.h"

#include <algorithm>

#include "tui/layout/fragment_utils.h"
#include "tui/layout/key_bindings.h"

namespace tui {

FormattedTextControl::FormattedTextControl(FragmentsFunction text, FormattedTextOptions options)
    : text_(std::move(text)), options_(std::move(options)) {
  if (options_.key_bindings) set_key_bindings(options_.key_bindings);
}

// Fixed text becomes a callback that returns a copy of it, so the other methods need no second
// case.
FormattedTextControl::FormattedTextControl(Fragments text, FormattedTextOptions options)
    : FormattedTextControl([t = std::move(text)] { return t; }, std::move(options)) {}

std::optional<int> FormattedTextControl::preferred_width(int max_available) {
  int widest = 0;
  for (const auto& line : split_lines(fragments())) widest = std::max(widest, fragments_width(line));
  return std::min(widest, max_available);
}

std::optional<int> FormattedTextControl::preferred_height(int, int) {
  // Counts lines without wrapping, whatever the width; empty text still counts as 1.
  return static_cast<int>(split_lines(fragments()).size());
}

UIContent FormattedTextControl::create_content(int, int) {
  // The lambda shares ownership of these lines, so the content stays usable after set_text() or
  // the end of this control.
  auto lines = std::make_shared<std::vector<Fragments>>(split_lines(fragments()));
  UIContent content;
  content.line_count = lines->size();
  content.get_line = [lines](std::size_t i) { return i < lines->size() ? (*lines)[i] : Fragments{}; };
  if (options_.get_cursor_position) {
    content.cursor = options_.get_cursor_position();
    content.show_cursor = false;
  }
  return content;
}

}  // namespace tui

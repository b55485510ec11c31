/*
 * Strips the whitespace at the end of the lines git does not hold, then adds a final line break
 * where one is due. The input stays as it is; the edits build up in a copy whose row numbers still
 * match the input's, because only line ends are trimmed.
 */
#include "handlers/keys_save_tidy.h"

#include <algorithm>

#include "tui/text/chars.h"

namespace plok {

bool GitLineState::is_already_in_git(std::size_t line) const {
  // A tracked file without a status map counts as wholly held by git, so no line of it is changed.
  if (untracked) return false;
  return status_by_line == nullptr || !status_by_line->contains(line);
}

namespace {

std::size_t trailing_whitespace_length(const std::u32string& line) {
  const auto kept = std::find_if(line.rbegin(), line.rend(), [](char32_t c) { return !tui::is_whitespace(c); });
  return static_cast<std::size_t>(kept - line.rbegin());
}

}  // namespace

tui::Text tidy_text_for_save(const tui::Text& text, const GitLineState& git) {
  tui::Text result = text;
  // From the last line backwards, so the indexes of the lines still to visit stay valid.
  for (std::size_t row = text.line_count(); row-- > 0;) {
    if (git.is_already_in_git(row)) continue;
    const std::size_t strip = trailing_whitespace_length(text.line(row));
    if (strip > 0) result = result.erase(text.line_end(row) - strip, strip);
  }
  const std::size_t last = result.newline_count();
  // The empty check comes first because an empty text has no last character to read.
  if (!result.empty() && result.at(result.size() - 1) != U'\n' && !git.is_already_in_git(last)) {
    result = result.insert(result.size(), U"\n");
  }
  return result;
}

tui::Index cursor_at_row_col(const tui::Text& text, std::size_t row, std::size_t column) {
  const std::size_t last_row = text.line_count() - 1;
  const std::size_t clamped_row = std::min(row, last_row);
  const tui::Index start = text.line_start(clamped_row);
  const std::size_t length = text.line_end(clamped_row) - start;
  return start + std::min(column, length);
}

}  // namespace plok

#pragma once
// The tidy that a save applies to the text before writing it: trailing whitespace goes from the
// lines git does not already hold, and a final line break is added unless git holds the last
// line without one. Lines git already holds are written exactly as they are, so a save never
// turns untouched lines into whitespace changes.
#include <cstddef>
#include <map>
#include <string>

#include "tui/text/text.h"

namespace plok {

// What the save knows of git: the last published status of the file.
struct GitLineState {
  bool untracked = true;
  const std::map<std::size_t, std::string>* status_by_line = nullptr;  // changed lines; may be null

  bool is_already_in_git(std::size_t line) const;
};

[[nodiscard]] tui::Text tidy_text_for_save(const tui::Text& text, const GitLineState& git);

// The cursor index for (row, column) in `text`: a row past the last line counts as the last
// line, and the column is limited to that line's length.
tui::Index cursor_at_row_col(const tui::Text& text, std::size_t row, std::size_t column);

}  // namespace plok

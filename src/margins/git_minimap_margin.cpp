/*
 * Marks changed lines in a one-column map of the file: the line numbers in the git status map are
 * turned into window rows, and each row is drawn as one styled blank.
 */
#include "margins/git_minimap_margin.h"

#include "globals.h"

namespace plok {

std::vector<bool> git_minimap_rows(const std::map<std::size_t, std::string>& status, std::size_t content_height,
                                   int window_height) {
  const std::size_t rows = window_height > 0 ? static_cast<std::size_t>(window_height) : 0;
  std::vector<bool> active(rows, false);
  // An empty text counts as fitting, which also keeps the division below from a zero height.
  const bool fits = content_height <= rows;
  for (const auto& [line, marker] : status) {
    const double row = fits ? static_cast<double>(line)
                            : static_cast<double>(line) / static_cast<double>(content_height) *
                                  static_cast<double>(rows);
    // Lines that land past the last row are dropped, as they have no element in `active`.
    if (row >= 0 && row < static_cast<double>(rows)) active[static_cast<std::size_t>(row)] = true;
  }
  return active;
}

tui::Fragments GitMinimapMargin::create_margin(const tui::WindowRenderInfo& info, int, int) {
  const auto active = git_minimap_rows(globals.git_status_by_line, info.content_height, info.window_height);
  tui::Fragments out;
  for (std::size_t row = 0; row < active.size(); ++row) {
    if (row > 0) out.push_back({"", U"\n", {}});
    out.push_back({active[row] ? "class:git-info-margin-active" : "class:git-info-margin", U" ", {}});
  }
  return out;
}

}  // namespace plok

#pragma once
// One column at the right edge of the text area: where in the whole file the lines that differ
// from git's index lie.
#include <cstddef>
#include <map>
#include <string>

#include "tui/layout/margin.h"

namespace plok {

class GitMinimapMargin : public tui::Margin {
 public:
  int width(const tui::Document&) override { return 1; }
  // Reads the published change map (UI thread, under the state lock).
  tui::Fragments create_margin(const tui::WindowRenderInfo& info, int width, int height) override;
};

// Per window row, whether it stands for a changed line: one to one while the text fits the
// window, else scaled to the whole text.
std::vector<bool> git_minimap_rows(const std::map<std::size_t, std::string>& status, std::size_t content_height,
                                   int window_height);

}  // namespace plok

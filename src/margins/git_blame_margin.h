#pragma once
// The blame column at the left of the text area: per line the commit that last changed it, on a
// background colour taken from the commit hash, so that lines of one commit share a colour.
#include <functional>
#include <string>

#include "tui/layout/margin.h"

namespace plok {

// The style of one blame text: "reverse" for uncommitted lines, the hash colour with a readable
// foreground for committed ones, "" for none.
std::string blame_style(const std::string& blame_text);

class GitBlameMargin : public tui::Margin {
 public:
  // `terminal_columns` gives the width of the whole terminal (not the window).
  explicit GitBlameMargin(std::function<int()> terminal_columns);

  int width(const tui::Document&) override;
  tui::Fragments create_margin(const tui::WindowRenderInfo& info, int width, int height) override;

 private:
  std::function<int()> terminal_columns_;
  int width_ = 0;  // of the last width query, the width rows are padded to
};

// The terminal's column count as the running application sees it; 0 without one.
int current_terminal_columns();

}  // namespace plok

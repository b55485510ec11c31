#pragma once
// Columns drawn beside a window's content: line numbers, scrollbar, markers.
#include <optional>
#include <vector>

#include "tui/style/fragment.h"
#include "tui/text/document.h"

namespace tui {

// What a window drew in its last frame, for margins and scrolling.
struct WindowRenderInfo {
  std::vector<std::size_t> displayed_lines;  // per drawn row, the line it shows (wrapped rows repeat)
  std::size_t content_height = 0;            // number of lines of the content
  int window_height = 0;                     // rows of the window
  int window_width = 0;                      // columns of the content area
  std::size_t vertical_scroll = 0;           // first line at the top
  std::optional<std::size_t> cursor_line;

  std::size_t first_visible_line() const { return displayed_lines.empty() ? vertical_scroll : displayed_lines.front(); }
  std::size_t last_visible_line() const { return displayed_lines.empty() ? vertical_scroll : displayed_lines.back(); }
};

class Margin {
 public:
  virtual ~Margin();
  virtual int width(const Document& document) = 0;
  // One row per line of the result (rows separated by '\n'), top to bottom.
  virtual Fragments create_margin(const WindowRenderInfo& info, int width, int height) = 0;
};

}  // namespace tui

#pragma once
// Draws a container into a Screen and reads back text and style strings per cell.
#include <memory>
#include <string>
#include <vector>

#include "tui/layout/container.h"
#include "tui/layout/window.h"
#include "tui/text/text.h"

namespace tui::test {

// Records every style string it sees and encodes its number as the cell's foreground.
class StyleRecorder {
 public:
  StyleResolver resolver() {
    return [this](std::string_view s) {
      CellStyle c;
      for (std::size_t i = 0; i < styles_.size(); ++i) {
        if (styles_[i] == s) {
          c.fg = static_cast<std::int16_t>(i);
          return c;
        }
      }
      styles_.emplace_back(s);
      c.fg = static_cast<std::int16_t>(styles_.size() - 1);
      return c;
    };
  }
  const std::string& style_of(const Cell& cell) const { return styles_.at(static_cast<std::size_t>(cell.style.fg)); }

 private:
  std::vector<std::string> styles_;
};

struct Frame {
  Screen screen;
  MouseHandlers handlers;
  StyleRecorder styles;

  Frame(int w, int h) : screen(w, h), handlers(w, h) {}

  void draw(Container& root, const Window* focused = nullptr) {
    screen = Screen(screen.width(), screen.height());
    handlers = MouseHandlers(screen.width(), screen.height());
    RenderContext ctx{screen, handlers, styles.resolver(), focused, std::nullopt};
    root.write_to_screen(ctx, {0, 0, screen.width(), screen.height()}, "");
  }

  std::string row(int y) const {
    std::string out;
    for (int x = 0; x < screen.width(); ++x) {
      const Cell& c = screen.at(x, y);
      if (c.width == 0) continue;
      out += c.grapheme;
    }
    return out;
  }
  // The row without trailing blanks.
  std::string text(int y) const {
    std::string r = row(y);
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
  }
  const std::string& style(int x, int y) const { return styles.style_of(screen.at(x, y)); }
};

}  // namespace tui::test

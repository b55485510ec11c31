#pragma once
// Everything a container needs while drawing one frame.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tui/layout/mouse_handlers.h"
#include "tui/term/cell_style.h"
#include "tui/term/screen.h"

namespace tui {

class Window;

// Turns a style string ("class:x bold #ff0000 ...") into cell attributes.
using StyleResolver = std::function<CellStyle(std::string_view)>;

struct RenderContext {
  Screen& screen;
  MouseHandlers& mouse_handlers;
  StyleResolver resolve_style;
  const Window* focused_window = nullptr;
  // Where the focused window put its cursor, once it is drawn (floats at the cursor use it).
  std::optional<Point> cursor;

  CellStyle resolve(std::string_view style) const {
    return resolve_style ? resolve_style(style) : CellStyle{};
  }
};

// "a" + "b" -> "a b", skipping empty parts.
std::string join_styles(std::string_view outer, std::string_view inner);

}  // namespace tui

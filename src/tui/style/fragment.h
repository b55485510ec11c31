#pragma once
// What gets drawn: a list of (style string, text) pieces, optionally with a mouse handler.
// A style string holds inline attributes and class names, e.g. "class:statusbar bold #ff0000".
#include <functional>
#include <string>
#include <vector>

#include "tui/term/key.h"

namespace tui {

// Returns true when the event was handled; unhandled events go on to the enclosing element.
using MouseHandler = std::function<bool(const MouseEvent&)>;

struct Fragment {
  std::string style;
  std::u32string text;
  MouseHandler mouse_handler;
};

using Fragments = std::vector<Fragment>;

}  // namespace tui

#pragma once
// What buttons and checkboxes share: a one-row focusable window that Enter, Space or a click
// activates, with an extra style while it has the focus.
#include <functional>
#include <memory>
#include <string>

#include "tui/layout/formatted_text_control.h"
#include "tui/layout/window.h"

namespace tui {

struct ActivatableOptions {
  FragmentsFunction fragments;
  std::function<void()> activate;
  std::string style{};          // the window's own style
  std::string focused_style{};  // added while it has the focus
};

WindowPtr make_activatable_window(ActivatableOptions options);

// For the window's fragments: a mouse press focuses the window, the release activates it.
MouseHandler focus_then_activate(std::weak_ptr<Window> window, std::function<void()> activate);

// Style added to a window's style while it has the focus (e.g. "class:button.focused").
std::function<std::string()> style_when_focused(const std::weak_ptr<Window>& window, std::string style);

}  // namespace tui

/*
 * Draws a check mark and its text as one line and flips the mark on activation. Keyboard and mouse
 * both go through toggle() to set_checked(), so the callback runs from one place.
 */
#include "tui/widgets/checkbox.h"

#include "tui/widgets/activatable.h"

namespace tui {

Checkbox::Checkbox(std::u32string text, bool checked, std::function<void(bool)> on_change)
    : text_(std::move(text)), checked_(checked), on_change_(std::move(on_change)) {
  window_ = make_activatable_window(
      {[this] { return fragments(); }, [this] { toggle(); }, "", "class:checkbox.focused"});
  set_inner(window_);
}

void Checkbox::set_checked(bool value) {
  // Ends the recursion when the callback sets the value it was just given.
  if (value == checked_) return;
  // Stored before the callback runs, so a handler that reads checked() sees the new value.
  checked_ = value;
  if (on_change_) on_change_(checked_);
}

Fragments Checkbox::fragments() {
  const MouseHandler on_mouse = focus_then_activate(window_, [this] { toggle(); });
  return {{"class:checkbox", checked_ ? U"[*]" : U"[ ]", on_mouse}, {"", U" " + text_, on_mouse}};
}

}  // namespace tui

/*
 * Draws a button as one line of text between two arrows and runs its handler when activated. The
 * window made in the constructor asks for the fragments and calls back on activation, while the
 * mouse handler built with them leads to the same click().
 */
#include "tui/widgets/button.h"

#include <algorithm>

namespace tui {

Button::Button(std::u32string text, std::function<void()> handler, int width)
    : text_(std::move(text)), handler_(std::move(handler)), width_(width) {
  window_ = make_activatable_window(
      {[this] { return fragments(); }, [this] { click(); }, "class:button", "class:button.focused"});
  set_inner(window_);
}

void Button::click() const {
  if (handler_) handler_();
}

Fragments Button::fragments() const {
  // The two arrows take 2 cells, and the text keeps at least one blank on either side. With width
  // 12, "Yes" gives inner 10, left 3 and right 4: the odd blank goes to the right.
  const int inner = std::max(width_ - 2, static_cast<int>(text_.size()) + 2);
  const int left = (inner - static_cast<int>(text_.size())) / 2;
  const int right = inner - static_cast<int>(text_.size()) - left;
  const MouseHandler on_mouse = focus_then_activate(window_, [this] { click(); });
  return {{"class:button.arrow", U"<", on_mouse},
          {"class:button.text", std::u32string(static_cast<std::size_t>(left), U' ') + text_ +
                                    std::u32string(static_cast<std::size_t>(right), U' '),
           on_mouse},
          {"class:button.arrow", U">", on_mouse}};
}

}  // namespace tui

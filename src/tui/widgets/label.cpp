/*
 * Shows text through a wrapping window whose control asks the label for its fragments. A plain
 * string becomes a single fragment without a style of its own, so both constructors share one
 * path.
 */
#include "tui/widgets/label.h"

#include "tui/layout/formatted_text_control.h"

namespace tui {

Label::Label(std::u32string text, LabelOptions options)
    : Label(Fragments{{"", std::move(text), {}}}, std::move(options)) {}

Label::Label(Fragments text, LabelOptions options) : text_(std::move(text)) {
  // Reads the member when called instead of holding a copy, which is how set_text() reaches the
  // screen without a new window.
  auto control = std::make_shared<FormattedTextControl>([this] { return text_; });
  WindowOptions w;
  w.style = join_styles("class:label", options.style);
  w.width = options.width;
  w.wrap_lines = true;
  w.dont_extend_height = options.dont_extend_height;
  w.dont_extend_width = options.dont_extend_width;
  w.align = options.align;
  window_ = std::make_shared<Window>(std::move(control), std::move(w));
  set_inner(window_);
}

void Label::set_text(std::u32string text) { text_ = {{"", std::move(text), {}}}; }
Fragments Label::fragments() const { return text_; }

}  // namespace tui

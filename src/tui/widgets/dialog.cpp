/*
 * Builds a dialog by nesting decorations: body and optional button row are stacked, framed with
 * the title, given a shadow and wrapped in the dialog style. The frame is also kept apart, so that
 * the title can be changed after the nesting is done.
 */
#include "tui/widgets/dialog.h"

#include "tui/layout/formatted_text_control.h"
#include "tui/layout/split.h"
#include "tui/widgets/frame.h"

namespace tui {
namespace {

ContainerPtr spacer(int width) {
  WindowOptions o;
  // A negative width stands for a spacer that can grow without bound; button_row puts one at both
  // ends and fixed one-cell gaps between the buttons.
  o.width = width < 0 ? Dimension{0, UNBOUNDED, 0, 1} : Dimension::exact(width);
  o.height = Dimension::exact(1);
  return std::make_shared<Window>(std::make_shared<FormattedTextControl>(Fragments{}), o);
}

ContainerPtr button_row(const std::vector<std::shared_ptr<Button>>& buttons) {
  std::vector<ContainerPtr> row{spacer(-1)};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (i > 0) row.push_back(spacer(1));
    row.push_back(buttons[i]);
  }
  row.push_back(spacer(-1));
  SplitOptions o;
  o.height = Dimension::exact(1);
  return std::make_shared<VSplit>(std::move(row), o);
}

}  // namespace

Dialog::Dialog(DialogOptions options) : options_(std::move(options)) {
  std::vector<ContainerPtr> stack{std::make_shared<Box>(options_.body, 1, 1, 1, 0)};
  if (!options_.buttons.empty()) stack.push_back(std::make_shared<Box>(button_row(options_.buttons), 0, 0, 1, 1));
  frame_ = std::make_shared<Frame>(std::make_shared<HSplit>(std::move(stack)), options_.title, "class:dialog.body");
  set_inner(std::make_shared<Styled>(std::make_shared<Shadow>(frame_), "class:dialog"));
}

Dimension Dialog::preferred_width(int max_available) {
  Dimension d = Wrapper::preferred_width(max_available);
  // The shadow takes one column of the width, so a frame of 40 needs 41. The minimum and maximum
  // stay as the content gave them.
  if (options_.width) d.preferred = *options_.width + 1;  // and the shadow
  return d;
}

void Dialog::set_title(std::u32string title) { frame_->set_title(std::move(title)); }

// Does no more than run the callback; taking the dialog off the screen is up to that callback.
void Dialog::close() const {
  if (options_.on_close) options_.on_close();
}

}  // namespace tui

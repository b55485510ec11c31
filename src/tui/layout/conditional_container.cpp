/*
 * Forwards sizing, drawing and the child list to the content, asking the filter again on each of
 * these calls. A missing filter counts as visible.
 */
#include "tui/layout/conditional_container.h"

namespace tui {

ConditionalContainer::ConditionalContainer(ContainerPtr content, Filter filter)
    : content_(std::move(content)), filter_(std::move(filter)) {}

Dimension ConditionalContainer::preferred_width(int max_available) {
  // Exactly 0 and not a default Dimension, whose maximum is UNBOUNDED and would let a parent give
  // spare cells to the hidden element.
  return visible() ? content_->preferred_width(max_available) : Dimension::exact(0);
}

Dimension ConditionalContainer::preferred_height(int width, int max_available) {
  return visible() ? content_->preferred_height(width, max_available) : Dimension::exact(0);
}

void ConditionalContainer::write_to_screen(RenderContext& ctx, const Rect& rect,
                                           const std::string& parent_style) {
  if (visible()) content_->write_to_screen(ctx, rect, parent_style);
}

std::vector<ContainerPtr> ConditionalContainer::children() const {
  if (!visible()) return {};
  return {content_};
}

}  // namespace tui

/*
 * Draws a content element and then each float over it in list order. Sizing asks the content
 * alone, so a float does not enlarge the overlay. draw_float() settles a float's size first, then
 * its position, then cuts it at the right and bottom edges. It reads the cursor from the context
 * after the content has been drawn.
 */
#include "tui/layout/float_container.h"

#include <algorithm>

namespace tui {
namespace {

// Searches depth first through children(), so a modal element hidden in a ConditionalContainer
// does not count.
bool holds_modal(const ContainerPtr& c) {
  if (!c) return false;
  if (c->is_modal()) return true;
  for (const auto& child : c->children()) {
    if (holds_modal(child)) return true;
  }
  return false;
}

}  // namespace

FloatContainer::FloatContainer(ContainerPtr content, std::vector<FloatPtr> floats)
    : content_(std::move(content)), floats_(std::move(floats)) {}

Dimension FloatContainer::preferred_width(int max_available) {
  return content_->preferred_width(max_available);
}

Dimension FloatContainer::preferred_height(int width, int max_available) {
  return content_->preferred_height(width, max_available);
}

std::vector<ContainerPtr> FloatContainer::children() const {
  std::vector<ContainerPtr> out{content_};
  for (const auto& f : floats_) out.push_back(f->content);
  return out;
}

void FloatContainer::insert_float_front(FloatPtr f) { floats_.insert(floats_.begin(), std::move(f)); }

bool FloatContainer::remove_float(const FloatPtr& f) {
  // Compares pointers, not fields: two floats with equal settings are still different entries.
  const auto it = std::find(floats_.begin(), floats_.end(), f);
  if (it == floats_.end()) return false;
  floats_.erase(it);
  return true;
}

bool FloatContainer::contains_float(const FloatPtr& f) const {
  return std::find(floats_.begin(), floats_.end(), f) != floats_.end();
}

void FloatContainer::write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) {
  content_->write_to_screen(ctx, rect, parent_style);
  // Copy: a float's drawing must not be disturbed by a list change.
  const auto floats = floats_;
  for (const auto& f : floats) draw_float(ctx, rect, parent_style, *f);
}

void FloatContainer::draw_float(RenderContext& ctx, const Rect& rect, const std::string& style, const Float& f) {
  // Without a cursor the float is left out; it does not fall back to a fixed or centred place.
  if (f.at_cursor && !ctx.cursor) return;
  const int width = std::clamp(f.width.value_or(f.content->preferred_width(rect.width).preferred), 0, rect.width);
  if (width <= 0) return;
  int height = std::clamp(f.height.value_or(f.content->preferred_height(width, rect.height).preferred), 0, rect.height);
  if (height <= 0) return;

  int x = rect.x + (rect.width - width) / 2;
  int y = rect.y + (rect.height - height) / 2;
  if (f.at_cursor) {
    // Moves left as far as needed to keep the right edge inside: in a rectangle 80 wide starting
    // at 0, a float 20 wide with the cursor at 70 starts at 60.
    x = std::min(ctx.cursor->x, rect.x + rect.width - width);
    // Free rows on either side of the cursor's row. In 24 rows starting at 0 with the cursor on
    // row 20, `below` is 3 and `above` is 20. A float of 5 rows goes above, at row 15; one of 22
    // rows fits neither side and is cut to the 20 rows above.
    const int below = rect.y + rect.height - (ctx.cursor->y + 1);
    const int above = ctx.cursor->y - rect.y;
    if (height <= below) {
      y = ctx.cursor->y + 1;
    } else if (height <= above) {
      y = ctx.cursor->y - height;
    } else if (below >= above) {
      y = ctx.cursor->y + 1;
      height = below;
    } else {
      y = rect.y;
      height = above;
    }
  } else {
    if (f.left) x = rect.x + *f.left;
    if (f.top) y = rect.y + *f.top;
    // Cuts off rows past the bottom: `top` 20 in 24 rows leaves at most 4, and 24 leaves none, so
    // the float is then not drawn.
    height = std::min(height, rect.y + rect.height - y);
  }
  x = std::max(x, rect.x);
  const int clipped_width = std::min(width, rect.x + rect.width - x);
  if (height <= 0 || clipped_width <= 0) return;
  // A modal float: clicks beside it must not reach (and focus) what lies beneath.
  if (holds_modal(f.content)) ctx.mouse_handlers.set(rect, [](const MouseEvent&) { return true; });
  f.content->write_to_screen(ctx, {x, y, clipped_width, height}, style);
}

}  // namespace tui

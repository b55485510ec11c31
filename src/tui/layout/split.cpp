/*
 * Sizes and draws stacks of containers. Along the stacking direction the children's wishes are
 * summed and the real space is shared out by distribute; across it the largest wish counts and
 * each child gets the full extent. Drawing fills the background first, then gives each child its
 * own slice and the joined style, so styles build up from the outside in.
 */
#include "tui/layout/split.h"

namespace tui {

std::string Split::fill_background(RenderContext& ctx, const Rect& rect, const std::string& parent_style) const {
  std::string style = join_styles(parent_style, options_.style);
  ctx.screen.fill(rect.x, rect.y, rect.width, rect.height, ctx.resolve(style));
  return style;
}

Dimension HSplit::preferred_width(int max_available) {
  if (options_.width) return *options_.width;
  return max_dimension(measure_children([&](Container& c) { return c.preferred_width(max_available); }));
}

Dimension HSplit::preferred_height(int width, int max_available) {
  if (options_.height) return *options_.height;
  return sum_dimensions(measure_children([&](Container& c) { return c.preferred_height(width, max_available); }));
}

std::vector<int> HSplit::heights(int width, int total) {
  // The same preferred_height that the stack reports upwards is asked again here, now with the
  // real total, so the layout follows the current state of the children.
  return distribute(measure_children([&](Container& c) { return c.preferred_height(width, total); }), total);
}

void HSplit::write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) {
  const std::string style = fill_background(ctx, rect, parent_style);
  const auto sizes = heights(rect.width, rect.height);
  int y = rect.y;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    // sizes runs parallel to children_. A child given no rows is not drawn at all and takes no
    // space from the next one.
    if (sizes[i] > 0) children_[i]->write_to_screen(ctx, {rect.x, y, rect.width, sizes[i]}, style);
    y += sizes[i];
  }
}

Dimension VSplit::preferred_width(int max_available) {
  if (options_.width) return *options_.width;
  return sum_dimensions(measure_children([&](Container& c) { return c.preferred_width(max_available); }));
}

std::vector<int> VSplit::widths(int total) {
  return distribute(measure_children([&](Container& c) { return c.preferred_width(total); }), total);
}

Dimension VSplit::preferred_height(int width, int max_available) {
  if (options_.height) return *options_.height;
  // A child's height can depend on its width, as with wrapped text, so the columns are shared out
  // first and each child is then asked with the width it would really get.
  const auto sizes = widths(width);
  std::vector<Dimension> dims;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    dims.push_back(children_[i]->preferred_height(sizes[i], max_available));
  }
  return max_dimension(dims);
}

void VSplit::write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) {
  const std::string style = fill_background(ctx, rect, parent_style);
  const auto sizes = widths(rect.width);
  int x = rect.x;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (sizes[i] > 0) children_[i]->write_to_screen(ctx, {x, rect.y, sizes[i], rect.height}, style);
    x += sizes[i];
  }
}

}  // namespace tui

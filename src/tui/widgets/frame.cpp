/*
 * Measures and draws the decorations around a body. For measuring, the cells a decoration takes
 * are subtracted from the space offered to the body and added to the size it answers with. For
 * drawing, the same cells are taken off the rectangle passed on, so both calculations must change
 * together. Frame and Box fill their area before the body draws over it; Shadow draws the body
 * first and then recolours the cells along its edge.
 */
#include "tui/widgets/frame.h"

#include <algorithm>

#include "tui/term/screen.h"

namespace tui {
namespace {

Dimension grow(Dimension d, int by) {
  d.min += by;
  d.preferred += by;
  // Near UNBOUNDED the maximum stays as it is, so an unlimited size remains unlimited and the sum
  // cannot pass that value.
  if (d.max < UNBOUNDED - by) d.max += by;
  return d;
}

}  // namespace

Frame::Frame(ContainerPtr body, std::u32string title, std::string style, std::shared_ptr<KeyBindings> key_bindings)
    : body_(std::move(body)), title_(std::move(title)), style_(std::move(style)) {
  if (key_bindings) set_key_bindings(std::move(key_bindings));
}

Dimension Frame::preferred_width(int max_available) {
  Dimension d = grow(body_->preferred_width(max_available - 2), 2);
  // The title sets a minimum of its own: "Help" asks for at least 4 + 6 = 10 cells even around a
  // narrower body. The next two lines then restore min <= preferred <= max.
  d.min = std::max(d.min, static_cast<int>(title_.size()) + 6);
  d.preferred = std::max(d.preferred, d.min);
  d.max = std::max(d.max, d.preferred);
  return d;
}

Dimension Frame::preferred_height(int width, int max_available) {
  return grow(body_->preferred_height(width - 2, max_available - 2), 2);
}

void Frame::write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) {
  // Below 2 by 2 the corners do not fit and the length of the horizontal line would turn negative,
  // so neither border nor body is drawn.
  if (rect.width < 2 || rect.height < 2) return;
  const std::string style = join_styles(parent_style, style_);
  const CellStyle border = ctx.resolve(join_styles(style, "class:frame.border"));
  ctx.screen.fill(rect.x, rect.y, rect.width, rect.height, ctx.resolve(style));
  const int right = rect.x + rect.width - 1;
  const int bottom = rect.y + rect.height - 1;
  const std::u32string horizontal(static_cast<std::size_t>(rect.width - 2), U'─');
  ctx.screen.put(rect.x, rect.y, U"┌" + horizontal + U"┐", border);
  ctx.screen.put(rect.x, bottom, U"└" + horizontal + U"┘", border);
  for (int y = rect.y + 1; y < bottom; ++y) {
    ctx.screen.put(rect.x, y, U"│", border);
    ctx.screen.put(right, y, U"│", border);
  }
  if (!title_.empty() && rect.width > 6) {
    // put() hands back the column where the next piece goes on, so the title's end need not be
    // computed here. The last argument keeps the pieces off the right corner.
    int x = ctx.screen.put(rect.x + 2, rect.y, U"┤", border, right);
    x = ctx.screen.put(x, rect.y, U" " + title_ + U" ", ctx.resolve(join_styles(style, "class:frame.label")), right - 1);
    ctx.screen.put(x, rect.y, U"├", border, right);
  }
  body_->write_to_screen(ctx, {rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2}, style);
}

Box::Box(ContainerPtr body, int padding_left, int padding_right, int padding_top, int padding_bottom, std::string style)
    : body_(std::move(body)), left_(padding_left), right_(padding_right), top_(padding_top), bottom_(padding_bottom),
      style_(std::move(style)) {}

Dimension Box::preferred_width(int max_available) {
  return grow(body_->preferred_width(max_available - left_ - right_), left_ + right_);
}

Dimension Box::preferred_height(int width, int max_available) {
  return grow(body_->preferred_height(width - left_ - right_, max_available - top_ - bottom_), top_ + bottom_);
}

void Box::write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) {
  const std::string style = join_styles(parent_style, style_);
  ctx.screen.fill(rect.x, rect.y, rect.width, rect.height, ctx.resolve(style));
  const Rect inner{rect.x + left_, rect.y + top_, rect.width - left_ - right_, rect.height - top_ - bottom_};
  // Padding can use up the whole area: a width of 2 with 1 on both sides leaves 0. The blank space
  // is still filled, but the body is not drawn.
  if (inner.width > 0 && inner.height > 0) body_->write_to_screen(ctx, inner, style);
}

Dimension Shadow::preferred_width(int max_available) { return grow(body_->preferred_width(max_available - 1), 1); }

Dimension Shadow::preferred_height(int width, int max_available) {
  return grow(body_->preferred_height(width - 1, max_available - 1), 1);
}

void Shadow::write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) {
  // With no room for a shadow, the body gets the whole area instead of losing a row and column.
  if (rect.width < 2 || rect.height < 2) {
    body_->write_to_screen(ctx, rect, parent_style);
    return;
  }
  body_->write_to_screen(ctx, {rect.x, rect.y, rect.width - 1, rect.height - 1}, parent_style);
  // The shadow darkens what lies beneath it: the characters stay, the background changes.
  const CellStyle shadow = ctx.resolve(join_styles(parent_style, "class:shadow"));
  const auto darken = [&](int x, int y, int w, int h) {
    // Cells are reached directly here, so the strip is clipped to the screen first; a dialog may
    // stand partly outside it.
    for (int row = std::max(y, 0); row < std::min(y + h, ctx.screen.height()); ++row) {
      for (int col = std::max(x, 0); col < std::min(x + w, ctx.screen.width()); ++col) {
        Cell& cell = ctx.screen.at(col, row);
        cell.style.bg = shadow.bg;
        // In a reversed cell the background colour would show as the colour of the character.
        cell.style.reverse = false;
      }
    }
  };
  // Both strips start one cell in, which makes the shadow look offset. For a 10 by 5 area at 0,0
  // the body covers 9 by 4, the lower strip columns 1 to 9 of row 4, and the right strip rows 1 to
  // 4 of column 9. The shared corner is set twice to the same value.
  darken(rect.x + 1, rect.y + rect.height - 1, rect.width - 1, 1);
  darken(rect.x + rect.width - 1, rect.y + 1, 1, rect.height - 1);
}

}  // namespace tui

/*
 * Joins style strings and implements a wrapper that passes sizing, drawing and child look-up on to
 * one inner element. With no inner element the wrapper draws nothing, has no children and accepts
 * any size.
 */
#include "tui/layout/container.h"

namespace tui {

Container::~Container() = default;

std::string join_styles(std::string_view outer, std::string_view inner) {
  // An empty side adds no space: "a" with "" stays "a", while "a" with "b" gives "a b".
  if (outer.empty()) return std::string(inner);
  if (inner.empty()) return std::string(outer);
  std::string out;
  out.reserve(outer.size() + inner.size() + 1);
  out.append(outer).push_back(' ');
  out.append(inner);
  return out;
}

Dimension Wrapper::preferred_width(int max_available) {
  return inner_ ? inner_->preferred_width(max_available) : Dimension{};
}

Dimension Wrapper::preferred_height(int width, int max_available) {
  return inner_ ? inner_->preferred_height(width, max_available) : Dimension{};
}

void Wrapper::write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) {
  if (inner_) inner_->write_to_screen(ctx, rect, parent_style);
}

std::vector<ContainerPtr> Wrapper::children() const {
  if (!inner_) return {};
  return {inner_};
}

}  // namespace tui

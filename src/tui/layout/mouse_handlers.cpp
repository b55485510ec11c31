/*
 * Maps screen cells to mouse handlers through a grid of indexes into a list, so a look-up costs
 * one array access however many areas were registered.
 */
#include "tui/layout/mouse_handlers.h"

#include <algorithm>

namespace tui {

MouseHandlers::MouseHandlers(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      cells_(static_cast<std::size_t>(width_) * height_, -1) {}

void MouseHandlers::set(const Rect& area, MouseHandler handler) {
  if (!handler) return;
  const int x0 = std::max(area.x, 0);
  const int y0 = std::max(area.y, 0);
  // Clipped to the grid: on 80 columns, an area at 70 of width 20 covers 70 to 79.
  const int x1 = std::min(area.x + area.width, width_);
  const int y1 = std::min(area.y + area.height, height_);
  if (x0 >= x1 || y0 >= y1) return;
  const int index = static_cast<int>(handlers_.size());
  handlers_.push_back(std::move(handler));
  for (int y = y0; y < y1; ++y) {
    std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + x0, x1 - x0, index);
  }
}

const MouseHandler* MouseHandlers::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
  const int index = cells_[static_cast<std::size_t>(y) * width_ + x];
  // The pointer goes into handlers_, so it lasts only until the next set or clear.
  return index < 0 ? nullptr : &handlers_[index];
}

void MouseHandlers::clear() {
  std::fill(cells_.begin(), cells_.end(), -1);
  handlers_.clear();
}

}  // namespace tui

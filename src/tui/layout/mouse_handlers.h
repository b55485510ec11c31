#pragma once
// Which mouse handler answers for each screen cell in the frame just drawn.
#include <vector>

#include "tui/style/fragment.h"

namespace tui {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  bool operator==(const Rect&) const = default;
};

class MouseHandlers {
 public:
  MouseHandlers() = default;
  MouseHandlers(int width, int height);

  // Later registrations cover earlier ones (floats drawn on top win).
  void set(const Rect& area, MouseHandler handler);
  // The handler for a cell, or nullptr when nothing was registered there.
  const MouseHandler* at(int x, int y) const;
  void clear();

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<int> cells_;  // index into handlers_, -1 = none
  std::vector<MouseHandler> handlers_;
};

}  // namespace tui

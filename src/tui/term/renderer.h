#pragma once
// Turns frames into terminal output: only what changed since the previous frame is written,
// and a style escape only where the style changes.
#include <optional>
#include <string>
#include <vector>

#include "tui/term/screen.h"

namespace tui {

class Renderer {
 public:
  // The bytes that turn the previous frame into `next`, wrapped in synchronized output; empty
  // when nothing changed.
  std::string render(const Screen& next) { return render(Screen(next)); }
  // The same, keeping `next` without a copy as what the terminal shows.
  std::string render(Screen&& next);

  // Forget what the terminal shows (after a resize or foreign output): the next frame clears
  // the screen and draws everything.
  void invalidate();

  // A blank screen of this size, made from the memory of the frame before last when it fits:
  // a fresh grid each frame costs more than clearing one.
  Screen blank_screen(int width, int height);

 private:
  struct Output;

  Screen previous_;
  Screen spare_;
  std::vector<bool> disputed_rows_;  // the rows of previous_ that hold a cell of disputed width
  bool valid_ = false;
  std::optional<Point> cursor_;  // the cursor as the terminal shows it after the last frame
};

// The SGR sequence that selects `style` from any state.
std::string sgr(const CellStyle& style);

}  // namespace tui

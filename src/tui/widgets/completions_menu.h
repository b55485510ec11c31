#pragma once
// The popup listing the focused buffer's completions; meant for a float at the cursor.
#include "tui/layout/container.h"
#include "tui/layout/window.h"

namespace tui {

class CompletionsMenu : public Wrapper {
 public:
  explicit CompletionsMenu(int max_height = 16, int scroll_offset = 1);

  Dimension preferred_width(int max_available) override;
  Dimension preferred_height(int width, int max_available) override;
  void write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) override;

  const WindowPtr& window() const { return window_; }

 private:
  bool visible() const;
  Fragments fragments() const;

  int max_height_;
  WindowPtr window_;
};

}  // namespace tui

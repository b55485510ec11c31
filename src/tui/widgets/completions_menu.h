#pragma once
// The popup listing the focused buffer's completions; meant for a float at the cursor.
// Only the rows in view are built, so a list of many thousands of entries costs a frame no more
// than a short one; the list's width is measured once per list.
#include <cstdint>

#include "tui/layout/container.h"
#include "tui/layout/window.h"

namespace tui {

struct CompletionState;

class CompletionsMenu : public Wrapper {
 public:
  explicit CompletionsMenu(int max_height = 16, int scroll_offset = 1);

  Dimension preferred_width(int max_available) override;
  Dimension preferred_height(int width, int max_available) override;
  void write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) override;

  const WindowPtr& window() const { return window_; }

 private:
  // What the popup keeps of the list it shows.
  struct View {
    const void* buffer = nullptr;
    std::uint64_t serial = 0;
    int widest = 0;             // widest entry, in cells
    std::size_t first = 0;      // first row in view
  };

  bool visible() const;
  Fragments fragments() const;
  // Brings the kept view to `state`: measured once per list, scrolled to keep the highlighted
  // entry in view with `scroll_offset_` rows of context.
  const View& view_of(const CompletionState& state, int rows);

  int max_height_;
  int scroll_offset_;
  int rows_ = 0;  // rows of the current frame
  View view_;
  WindowPtr window_;
};

}  // namespace tui

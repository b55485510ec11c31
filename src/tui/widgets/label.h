#pragma once
// A piece of text that cannot take the focus; its text can be changed while it is shown.
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

#include "tui/layout/container.h"
#include "tui/layout/window.h"

namespace tui {

// The text to show in `width` x `height` cells, for texts that may be larger than the screen.
using FitText = std::function<Fragments(const Fragments& text, int width, int height)>;

struct LabelOptions {
  std::string style{};
  std::optional<Dimension> width{};
  bool dont_extend_height = true;
  bool dont_extend_width = false;
  Align align = Align::Left;
  FitText fit{};  // asked while drawing; the label asks for the room of its whole text
};

class Label : public Wrapper {
 public:
  // Its parts call back into it: neither copied nor moved.
  Label(const Label&) = delete;
  Label& operator=(const Label&) = delete;
  explicit Label(std::u32string text, LabelOptions options = {});
  explicit Label(Fragments text, LabelOptions options = {});

  void set_text(std::u32string text);
  Fragments fragments() const;
  const WindowPtr& window() const { return window_; }

  void write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) override;

 private:
  Fragments shown() const;

  Fragments text_;
  FitText fit_;
  std::optional<std::pair<int, int>> drawn_size_;  // width and height, while drawing
  WindowPtr window_;
};

}  // namespace tui

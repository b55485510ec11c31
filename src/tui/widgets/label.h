#pragma once
// A piece of text that cannot take the focus; its text can be changed while it is shown.
#include <mutex>

#include "tui/layout/container.h"
#include "tui/layout/window.h"

namespace tui {

struct LabelOptions {
  std::string style{};
  std::optional<Dimension> width{};
  bool dont_extend_height = true;
  bool dont_extend_width = false;
  Align align = Align::Left;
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

 private:
  Fragments text_;
  WindowPtr window_;
};

}  // namespace tui

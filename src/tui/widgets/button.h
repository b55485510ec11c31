#pragma once
// A button: Enter, Space or a click runs its handler.
#include <functional>

#include "tui/layout/container.h"
#include "tui/layout/window.h"
#include "tui/widgets/activatable.h"

namespace tui {

class Button : public Wrapper {
 public:
  // Its parts call back into it: neither copied nor moved.
  Button(const Button&) = delete;
  Button& operator=(const Button&) = delete;
  explicit Button(std::u32string text, std::function<void()> handler = {}, int width = 12);

  const std::u32string& text() const { return text_; }
  void set_text(std::u32string text) { text_ = std::move(text); }
  void set_width(int width) { width_ = width; }  // below the text's width plus 4, the text decides
  void set_handler(std::function<void()> handler) { handler_ = std::move(handler); }
  void click() const;
  const WindowPtr& window() const { return window_; }

 private:
  Fragments fragments() const;

  std::u32string text_;
  std::function<void()> handler_;
  int width_;
  WindowPtr window_;
};

}  // namespace tui

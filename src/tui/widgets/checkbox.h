#pragma once
// "[ ] text" / "[*] text": Enter, Space or a click toggles it and calls back.
#include <functional>

#include "tui/layout/container.h"
#include "tui/layout/window.h"

namespace tui {

class Checkbox : public Wrapper {
 public:
  // Its parts call back into it: neither copied nor moved.
  Checkbox(const Checkbox&) = delete;
  Checkbox& operator=(const Checkbox&) = delete;
  explicit Checkbox(std::u32string text, bool checked = false, std::function<void(bool)> on_change = {});

  bool checked() const { return checked_; }
  void set_checked(bool value);  // calls back when the value changes
  void toggle() { set_checked(!checked_); }
  void set_text(std::u32string text) { text_ = std::move(text); }
  void set_on_change(std::function<void(bool)> handler) { on_change_ = std::move(handler); }
  const WindowPtr& window() const { return window_; }

 private:
  Fragments fragments();  // its mouse handlers toggle it

  std::u32string text_;
  bool checked_;
  std::function<void(bool)> on_change_;
  WindowPtr window_;
};

}  // namespace tui

#pragma once
// The editor's screen access for benchmarks: one buffer that is both the main text area and
// the focused element, no clipboard.
#include <string_view>

#include "util/editing/focus_access.h"

class BenchScreen : public plok::ScreenAccess {
 public:
  explicit BenchScreen(tui::Buffer& buffer) : buffer_(buffer) {}
  tui::Buffer& focused_buffer() override { return buffer_; }
  tui::Buffer& main_buffer() override { return buffer_; }
  bool is_text_field_focused() const override { return true; }
  bool is_find_toolbar_focused() const override { return false; }
  bool is_replace_toolbar_focused() const override { return false; }
  bool is_menu_focused() const override { return false; }
  void set_clipboard_text(std::u32string_view) override {}
  std::u32string clipboard_text() override { return {}; }

 private:
  tui::Buffer& buffer_;
};

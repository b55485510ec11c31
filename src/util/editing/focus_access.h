#pragma once
// What the editing commands need to know of the screen: which element has the focus, the
// buffer of that element, the main text area's buffer, and the application's clipboard.
// Every command reaches the screen through here, so tests can stand in for it.
#include <string>
#include <string_view>

#include "tui/text/buffer.h"

namespace plok {

class ScreenAccess {
 public:
  virtual ~ScreenAccess() = default;

  // The buffer of the focused text element; an empty scratch buffer when the focused element
  // has no text (a button, the checkbox, the menu bar).
  virtual tui::Buffer& focused_buffer() = 0;
  // The main text area's buffer, wherever the focus is.
  virtual tui::Buffer& main_buffer() = 0;

  virtual bool is_text_field_focused() const = 0;
  virtual bool is_find_toolbar_focused() const = 0;
  virtual bool is_replace_toolbar_focused() const = 0;
  virtual bool is_menu_focused() const = 0;

  virtual void set_clipboard_text(std::u32string_view text) = 0;
  virtual std::u32string clipboard_text() = 0;
};

// The screen the commands act on: the running application's, unless a test installed its own.
ScreenAccess& screen();

// Installs `access` for as long as the object lives; for tests.
class ScopedScreenAccess {
 public:
  explicit ScopedScreenAccess(ScreenAccess& access);
  ~ScopedScreenAccess();
  ScopedScreenAccess(const ScopedScreenAccess&) = delete;
  ScopedScreenAccess& operator=(const ScopedScreenAccess&) = delete;

 private:
  ScreenAccess* previous_;
};

namespace focus {

inline tui::Buffer& focused_buffer() { return screen().focused_buffer(); }
inline tui::Buffer& main_buffer() { return screen().main_buffer(); }
inline bool is_text_field_focused() { return screen().is_text_field_focused(); }
inline bool is_find_toolbar_focused() { return screen().is_find_toolbar_focused(); }
inline bool is_replace_toolbar_focused() { return screen().is_replace_toolbar_focused(); }
inline bool is_find_and_replace_toolbar_focused() {
  return is_find_toolbar_focused() || is_replace_toolbar_focused();
}
inline bool is_menu_focused() { return screen().is_menu_focused(); }
// The elements the editing commands act on: the main text area and the find and replace fields.
inline bool is_editing_element_focused() { return is_text_field_focused() || is_find_and_replace_toolbar_focused(); }

}  // namespace focus
}  // namespace plok

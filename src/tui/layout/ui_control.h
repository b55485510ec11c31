#pragma once
// What a Window shows: a control produces lines of fragments and a cursor position.
#include <functional>
#include <memory>
#include <optional>

#include "tui/style/fragment.h"
#include "tui/term/screen.h"
#include "tui/text/document.h"

namespace tui {

class Buffer;
class KeyBindings;

struct UIContent {
  std::size_t line_count = 0;
  std::function<Fragments(std::size_t line)> get_line;  // fragments of one line, no '\n'
  std::optional<Point> cursor;  // x: character index within the line's fragments, y: line
  bool show_cursor = true;      // false: the cursor only steers scrolling (menus)
};

class UIControl {
 public:
  virtual ~UIControl();

  virtual bool is_focusable() const { return false; }
  // None means no opinion: the window decides.
  virtual std::optional<int> preferred_width(int max_available);
  virtual std::optional<int> preferred_height(int width, int max_available);
  virtual UIContent create_content(int width, int height) = 0;

  // A mouse event at a content position (x: character index in the line, y: line).
  // Returns false when not handled.
  virtual bool mouse_handler(const MouseEvent& event);

  // The editable buffer behind the control, if any.
  virtual Buffer* buffer() { return nullptr; }
  // The text shown, for margins that need it (line numbers); empty for plain controls.
  virtual Document document() const { return {}; }
  // Moves the cursor `lines` down (negative: up); used by page scrolling. False if no cursor.
  virtual bool move_cursor_vertically(int lines);
  // After the view was scrolled away from the cursor: put the cursor on a line in view.
  virtual void move_cursor_into_view(std::size_t first_line, std::size_t last_line);

  const std::shared_ptr<KeyBindings>& key_bindings() const { return key_bindings_; }
  void set_key_bindings(std::shared_ptr<KeyBindings> bindings) { key_bindings_ = std::move(bindings); }

 private:
  std::shared_ptr<KeyBindings> key_bindings_;
};

using UIControlPtr = std::shared_ptr<UIControl>;

}  // namespace tui

#pragma once
// What a Window shows: a control produces lines of fragments and a cursor position.
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "tui/style/fragment.h"
#include "tui/term/screen.h"
#include "tui/text/document.h"

namespace tui {

class Buffer;
class KeyBindings;

// How wide the characters of a line are, for a line too long to build whole every frame: one
// cell each, except those listed.
class LineWidths {
 public:
  explicit LineWidths(std::size_t length = 0) : length_(length) {}

  std::size_t length() const { return length_; }  // characters
  void set_length(std::size_t length) { length_ = length; }
  // Records a character that is not one cell wide; in increasing order of `index`.
  void add_odd(std::size_t index, int cells);
  // The first odd character at or after `index`: its index (length() when none) and cells.
  std::pair<std::size_t, int> next_odd(std::size_t index) const;
  int cells_before(std::size_t index) const;  // cells of the characters before `index`
  std::size_t index_at_cell(int cell) const;  // the character covering `cell`; length() past the end

  struct Odd {
    std::size_t index;
    int cells;
    long long extra_before;  // cells minus characters of the odd ones before this one
  };
  const std::vector<Odd>& odd() const { return odd_; }

 private:
  std::size_t length_ = 0;
  std::vector<Odd> odd_;
};

struct UIContent {
  std::size_t line_count = 0;
  std::function<Fragments(std::size_t line)> get_line;  // fragments of one line, no '\n'
  // The same without a copy, when the control keeps its lines. A line that comes back as the very
  // object of an earlier frame is unchanged: the window then draws it from the cells it kept.
  std::function<std::shared_ptr<const Fragments>(std::size_t line)> get_shared_line;
  // A long line can come in pieces: when this gives its widths, the window asks only for the
  // characters [from, to) it shows, through get_line_piece.
  std::function<const LineWidths*(std::size_t line)> get_line_widths;
  std::function<Fragments(std::size_t line, std::size_t from, std::size_t to)> get_line_piece;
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

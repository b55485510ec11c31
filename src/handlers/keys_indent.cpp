#include "handlers/keys_indent.h"

#include <algorithm>

#include "toolbars/find_replace_toolbars.h"
#include "tui/text/buffer.h"
#include "util/editing/editing_primitives.h"
#include "util/editing/focus_access.h"

namespace plok {
namespace {

// Removes leading blanks of the cursor's line; the cursor keeps its place in the text.
void remove_leading_blanks(std::size_t count) {
  tui::Buffer& buffer = focus::focused_buffer();
  const tui::Index line_start = buffer.text().line_start(buffer.text().row_of(buffer.cursor_position()));
  require_writable(buffer);
  buffer.replace(line_start, line_start + count, U"");
}

void unindent_at_cursor() {
  const std::size_t before = get_spaces_before_cursor();
  const std::size_t after = get_spaces_after_cursor();
  const std::size_t leading = get_leading_spaces_until_cursor();
  if (before > 0) {
    remove_text_before_cursor(blanks_to_previous_stop(before));
  } else if (after > 0) {
    remove_text_after_cursor(std::min(after, INDENT_WIDTH));
  } else if (leading > 0) {
    remove_leading_blanks(blanks_to_previous_stop(leading));
  }
}

// Tab and Shift+Tab walk the find and replace fields, step through an open completion menu,
// or change the indentation in the text area.
template <class Indent>
void tab_key(const Direction& walk_direction, void (tui::Buffer::*step_completion)(), const Indent& indent) {
  if (focus::is_find_and_replace_toolbar_focused()) {
    walk_through_find_and_replace_toolbar(walk_direction);
    return;
  }
  if (!focus::is_text_field_focused()) return;
  if (is_autocompletion_active()) {
    (focus::main_buffer().*step_completion)();
    return;
  }
  run_refusing_read_only(indent);
}

}  // namespace

void handle_tab() {
  tab_key(Direction::Right, &tui::Buffer::complete_next, [] {
    if (has_selection()) {
      indent_selection();
    } else {
      type_text(std::u32string(INDENT_WIDTH, U' '));
    }
  });
}

void handle_backtab() {
  tab_key(Direction::Left, &tui::Buffer::complete_previous, [] {
    if (has_selection()) {
      unindent_selection();
    } else {
      unindent_at_cursor();
    }
  });
}

}  // namespace plok

#include "handlers/keys_typing.h"

#include <string>

#include "handlers/keys_movement.h"
#include "toolbars/replace_match.h"
#include "tui/text/buffer.h"
#include "util/editing/editing_primitives.h"
#include "util/editing/focus_access.h"
#include "globals.h"

namespace plok {
namespace {

std::u32string blanks(std::size_t count) { return std::u32string(count, U' '); }

bool pairs_opening_bracket(std::u32string_view typed, std::u32string_view after) {
  if (is_space(after) || is_cursor_surrounded_by_matching_special_chars()) return true;
  return is_closing_special_char(after) && !char_after_cursor_is_matching_closing_special_char(typed[0]);
}

void insert_plain_line_break() {
  const tui::Buffer& buffer = focus::main_buffer();
  const tui::Index start = buffer.text().line_start(buffer.document().cursor_position_row());
  type_text(U"\n" + buffer.text().u32(start, get_current_indentation()));
}

void insert_line_break_in_text_area() {
  if (is_autocompletion_active()) {
    // The entry highlighted in the popup is already in the text; only the popup goes.
    focus::main_buffer().close_completion();
    globals.completion_active = false;
    return;
  }
  if (has_selection()) {
    delete_selection(focus::focused_buffer());
    insert_plain_line_break();
    return;
  }
  const std::size_t blanks_after = get_spaces_after_cursor();
  const bool between_pair = in_between_matching_special_chars();
  if (blanks_after == 0 && !between_pair) {
    insert_plain_line_break();
    return;
  }
  const std::size_t indent = get_leading_spaces_until_cursor();
  if (blanks_after > 0) {
    type_text(U"\n" + blanks(indent));
  } else {
    // The closer goes to a line of its own; the cursor ends on a deeper middle line.
    type_text(U"\n" + blanks(indent + INDENT_WIDTH) + U"\n" + blanks(indent), -static_cast<long>(indent + 1));
  }
}

void remove_before_cursor_in_text_area() {
  if (has_selection()) {
    delete_selection(focus::focused_buffer());
    return;
  }
  if (in_between_matching_special_chars()) {
    remove_text_before_cursor(1);
    remove_text_after_cursor(1);
    return;
  }
  const std::size_t blanks_before = get_spaces_before_cursor();
  if (blanks_before > 0 && is_cursor_line_blank()) {
    remove_text_before_cursor(blanks_to_previous_stop(blanks_before));
    return;
  }
  remove_text_before_cursor(1);
}

}  // namespace

void handle_char(std::u32string_view typed) {
  run_refusing_read_only([typed] {
    if (focus::is_find_and_replace_toolbar_focused()) {
      type_text(typed);
      return;
    }
    if (!focus::is_text_field_focused()) return;
    // Decided on the text as it is, before a selection gives way to the character.
    const std::u32string before = get_char_before_cursor();
    const std::u32string after = get_char_after_cursor();
    if (is_opening_and_closing_special_char(typed) && is_space(before) && is_space(after)) {
      add_special_chars_pair(typed[0]);
      return;
    }
    if (is_opening_special_char(typed) && pairs_opening_bracket(typed, after)) {
      add_special_chars_pair(typed[0]);
      return;
    }
    if ((is_closing_special_char(typed) || is_opening_and_closing_special_char(typed)) && after == typed) {
      handle_arrow(Direction::Right);
      return;
    }
    type_text(typed);
  });
}

void handle_enter() {
  run_refusing_read_only([] {
    if (focus::is_find_toolbar_focused()) {
      // On to the next match strictly after the cursor; nothing while the find field is empty.
      if (!get_find_query().text.empty()) move_cursor_to_next_match(false);
    } else if (focus::is_replace_toolbar_focused()) {
      replace_match();
    } else if (focus::is_text_field_focused()) {
      insert_line_break_in_text_area();
    }
  });
}

void handle_jump_to_new_line() {
  if (!focus::is_text_field_focused()) return;
  run_refusing_read_only([] {
    // A selection is not dropped first: its moving end goes to the line's end and the
    // insertion replaces it.
    move_cursor_to_end_of_line();
    type_text(U"\n" + blanks(get_leading_spaces_until_cursor()));
  });
}

void handle_backspace() {
  run_refusing_read_only([] {
    if (focus::is_find_and_replace_toolbar_focused()) {
      if (has_selection()) {
        delete_selection(focus::focused_buffer());
      } else {
        remove_text_before_cursor(1);
      }
      return;
    }
    if (focus::is_text_field_focused()) remove_before_cursor_in_text_area();
  });
}

void handle_delete() {
  if (focus::is_menu_focused()) return;
  run_refusing_read_only([] {
    if (has_selection()) {
      delete_selection(focus::focused_buffer());
    } else {
      remove_text_after_cursor(1);
    }
  });
}

}  // namespace plok

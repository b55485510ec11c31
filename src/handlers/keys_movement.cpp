/*
 * Moves the cursor and the selection of a text buffer. Some handlers act on whichever buffer has
 * the focus, others only on the main text area, returning at once when it is not focused.
 * Positions are absolute indexes into the text. A selection runs from its anchor to the cursor, so
 * handlers that need both read them before exit_selection, a deletion or select_range changes
 * them. Moving lines and toggling case change the text itself and run inside
 * run_refusing_read_only.
 */
#include "handlers/keys_movement.h"

#include <algorithm>
#include <string>

#include "tui/text/buffer.h"
#include "tui/text/chars.h"
#include "util/editing/editing_primitives.h"
#include "util/editing/focus_access.h"

namespace plok {
namespace {

// Offsets of the word touching the cursor, relative to the cursor; equal when there is none.
struct WordBounds {
  // Zero or negative, hence the signed type: with the cursor at 12 in a word from 10 to 15, start
  // is -2 and end is 3.
  long start;
  long end;
};

WordBounds word_bounds_at_cursor(const tui::Buffer& buffer) {
  const tui::Document doc = buffer.document();
  const tui::Index cursor = doc.cursor_position();
  return {static_cast<long>(doc.find_start_of_word(cursor)) - static_cast<long>(cursor),
          static_cast<long>(doc.find_end_of_word(cursor)) - static_cast<long>(cursor)};
}

tui::Index moved_by(tui::Index position, long offset) { return static_cast<tui::Index>(static_cast<long>(position) + offset); }

void select_word(tui::Buffer& buffer, const WordBounds& word) {
  const tui::Index cursor = buffer.cursor_position();
  select_range(buffer, moved_by(cursor, word.start), moved_by(cursor, word.end));
}

std::u32string toggled_case(const std::u32string& text) {
  std::u32string upper = text;
  std::transform(upper.begin(), upper.end(), upper.begin(), tui::to_upper);
  // Text that upper-casing leaves as it was goes to lower case instead: "Abc" becomes "ABC", and
  // the next toggle gives "abc".
  if (upper != text) return upper;
  std::u32string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), tui::to_lower);
  return lower;
}

}  // namespace

void handle_arrow(const Direction& direction) {
  if (is_autocompletion_active() && (direction == Direction::Up || direction == Direction::Down)) {
    tui::Buffer& main = focus::main_buffer();
    direction == Direction::Up ? main.complete_previous() : main.complete_next();
    return;
  }
  tui::Buffer& buffer = focus::focused_buffer();
  if (buffer.selection()) {
    const tui::Index anchor = buffer.selection()->anchor;
    const tui::Index cursor = buffer.cursor_position();
    buffer.exit_selection();
    // Placed one inside, so the move below lands on the selection's edge.
    if (direction == Direction::Left) buffer.set_cursor_position(std::min(anchor, cursor) + 1);
    // For a selection from 3 to 8 this sets 7 and the move gives 8. The comparison counts as 1 or
    // 0, so an empty selection at index 0 does not step below it.
    if (direction == Direction::Right) buffer.set_cursor_position(std::max(anchor, cursor) - (std::max(anchor, cursor) > 0));
  }
  move_cursor(direction);
}

void handle_shift_arrow(const Direction& direction) {
  if (focus::is_editing_element_focused()) start_or_extend_selection(direction);
}

void handle_select_all() {
  if (!focus::is_editing_element_focused()) return;
  tui::Buffer& buffer = focus::focused_buffer();
  // Without text there would be only an empty selection to make.
  if (buffer.text().empty()) return;
  select_range(buffer, 0, buffer.text().size());
}

void handle_home() {
  focus::focused_buffer().exit_selection();
  move_cursor_to_start_of_line();
}

void handle_end() {
  focus::focused_buffer().exit_selection();
  move_cursor_to_end_of_line();
}

void handle_control_home() {
  if (!focus::is_text_field_focused()) return;
  tui::Buffer& buffer = focus::main_buffer();
  buffer.exit_selection();
  buffer.set_cursor_position(0);
}

void handle_control_end() {
  if (!focus::is_text_field_focused()) return;
  tui::Buffer& buffer = focus::main_buffer();
  buffer.exit_selection();
  buffer.set_cursor_position(buffer.text().size());
}

void handle_select_rest_of_line(const Direction& direction) {
  tui::Buffer& buffer = focus::focused_buffer();
  const tui::Text& text = buffer.text();
  const tui::Index cursor = buffer.cursor_position();
  const std::size_t row = text.row_of(cursor);
  const bool left = direction == Direction::Left;
  if (buffer.selection()) {
    const tui::Index anchor = buffer.selection()->anchor;
    // The far end stays; the selection grows to the start of its first or the end of its last line.
    const tui::Index kept = left ? std::max(anchor, cursor) : std::min(anchor, cursor);
    // With the anchor at 12 and the cursor at 20, Left keeps 20 and takes the start of the line
    // that holds 12.
    const tui::Index line_edge = left ? text.line_start(text.row_of(std::min(anchor, cursor)))
                                      : text.line_end(text.row_of(std::max(anchor, cursor)));
    select_range(buffer, kept, line_edge);
    return;
  }
  const tui::Index line_edge = left ? text.line_start(row) : text.line_end(row);
  // The cursor is at the edge already, so no empty selection is made.
  if (line_edge == cursor) return;
  select_range(buffer, cursor, line_edge);
}

void handle_control_arrow(const Direction& direction) {
  if (!focus::is_text_field_focused()) return;
  if (direction == Direction::Left || direction == Direction::Right) {
    select_next_word(direction);
  } else {
    // Moving lines edits the text, unlike selecting words, so only this branch needs the read-only
    // guard.
    run_refusing_read_only([&direction] { move_lines(direction); });
  }
}

void handle_select_word_under_cursor() {
  tui::Buffer& buffer = focus::focused_buffer();
  const WordBounds word = word_bounds_at_cursor(buffer);
  if (word.start == word.end) return;
  // A selection that ends where a word starts (a find match, say) is left alone.
  if (word.start == 0 && has_nonempty_selection(focus::main_buffer())) return;
  select_word(buffer, word);
}

void handle_toggle_case() {
  if (!focus::is_text_field_focused()) return;
  tui::Buffer& buffer = focus::main_buffer();
  // With nothing selected the word at the cursor becomes the selection, so the code below can read
  // selection() without a check.
  if (!has_nonempty_selection(buffer)) {
    const WordBounds word = word_bounds_at_cursor(buffer);
    if (word.start == word.end) return;
    select_word(buffer, word);
  }
  const std::u32string selected = get_selected_text();
  const tui::Index anchor = buffer.selection()->anchor;
  const tui::Index cursor = buffer.cursor_position();
  run_refusing_read_only([&] {
    delete_selection(buffer);
    require_writable(buffer);
    // Each character maps to exactly one, so the new text is as long as the old, and the saved
    // anchor and cursor select it again in the same direction.
    buffer.insert_text(toggled_case(selected));
    select_range(buffer, anchor, cursor);
  });
}

}  // namespace plok

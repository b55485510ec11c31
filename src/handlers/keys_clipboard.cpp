#include "handlers/keys_clipboard.h"

#include "tui/text/buffer.h"
#include "util/editing/editing_primitives.h"
#include "util/editing/focus_access.h"

namespace plok {
namespace {

bool is_cursor_line_empty(const tui::Buffer& buffer) {
  const tui::Text& text = buffer.text();
  const std::size_t row = text.row_of(buffer.cursor_position());
  return text.line_start(row) == text.line_end(row);
}

// Selects the cursor's line from its start to its end; the caller decides about the line break.
void select_cursor_line() {
  move_cursor_to_start_of_line();
  start_or_extend_selection(Direction::Right);
  move_cursor_to_end_of_line();
}

void cut_line(tui::Buffer& buffer) {
  select_cursor_line();
  move_cursor(Direction::Right);  // over the line break; the last line has none
  const std::u32string line = buffer.copy_selection();
  delete_selection(buffer);
  if (!line.empty()) screen().set_clipboard_text(line);
}

void copy_line(tui::Buffer& buffer) {
  select_cursor_line();
  if (buffer.document().is_cursor_at_the_end()) {
    // A copied line always ends with its line break, so the last line gets one.
    require_writable(buffer);
    buffer.insert_text(U"\n", false);
    move_cursor_to_start_of_line();
    start_or_extend_selection(Direction::Right);
    move_cursor_to_end_of_line();
  }
  move_cursor(Direction::Right);
  const std::u32string line = buffer.copy_selection();
  if (!line.empty()) screen().set_clipboard_text(line);
}

std::u32string with_line_feeds_only(const std::u32string& text) {
  std::u32string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != U'\r') {
      result += text[i];
    } else if (i + 1 >= text.size() || text[i + 1] != U'\n') {
      result += U'\n';
    }
  }
  return result;
}

// Cut and copy both take from the focused buffer's selection; an empty text offers nothing.
template <class Take>
void take_from_focused_buffer(const Take& take) {
  if (!focus::is_editing_element_focused()) return;
  run_refusing_read_only([&take] {
    tui::Buffer& buffer = focus::focused_buffer();
    if (buffer.text().empty()) return;
    take(buffer, buffer.copy_selection());
  });
}

}  // namespace

void handle_cut() {
  take_from_focused_buffer([](tui::Buffer& buffer, const std::u32string& selected) {
    if (!selected.empty()) {
      delete_selection(buffer);
      screen().set_clipboard_text(selected);
    } else if (is_cursor_line_empty(buffer)) {
      screen().set_clipboard_text(U"\n");
      remove_text_after_cursor(1);
    } else {
      cut_line(buffer);
    }
  });
}

void handle_copy() {
  take_from_focused_buffer([](tui::Buffer& buffer, const std::u32string& selected) {
    if (!selected.empty()) {
      screen().set_clipboard_text(selected);
    } else if (!is_cursor_line_empty(buffer)) {
      copy_line(buffer);
    }
  });
}

void handle_paste(const std::optional<std::u32string>& text) {
  if (!focus::is_editing_element_focused()) return;
  run_refusing_read_only([&text] {
    delete_selection(focus::focused_buffer());
    type_text(text ? with_line_feeds_only(*text) : screen().clipboard_text());
  });
}

}  // namespace plok

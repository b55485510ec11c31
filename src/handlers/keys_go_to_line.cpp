/*
 * Opens a dialog whose answer goes to go_to_answer, which returns a message for input it cannot
 * use, or moves the main buffer's cursor and returns nullopt.
 */
#include "handlers/keys_go_to_line.h"

#include "dialogs/show_input_dialog.h"
#include "tui/text/buffer.h"
#include "util/editing/focus_access.h"
#include "util/text/line_column.h"

namespace plok {
namespace {

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  // For " 12 " first is 1 and the last non-blank is at 2, so 2 characters are kept.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::optional<std::string> go_to_answer(const std::string& answer) {
  const std::string place_text = trimmed(answer);
  if (place_text.empty()) return "Type a line number, or line:column.";
  const std::optional<LineColumn> place = parse_line_column(place_text);
  if (!place) return "\"" + place_text + "\" is not a line or line:column.";
  tui::Buffer& buffer = focus::main_buffer();
  buffer.exit_selection();
  buffer.set_cursor_position(index_of(buffer.text(), *place));
  return std::nullopt;
}

void handle_go_to_line() {
  show_input_dialog({"Go to line", "Line, or line:column:", go_to_answer});
}

}  // namespace plok

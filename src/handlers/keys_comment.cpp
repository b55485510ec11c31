/*
 * Adds the comment markers of a file's language to lines, or takes them away again. handle_comment
 * picks the markers by the path's ending, then works on the cursor's line alone or, with a
 * selection, on its first to last line. The edits go through the main buffer's cursor, so each
 * step places the cursor first and the next one relies on where it was left. A selection is judged
 * as a whole before its first edit, so one mode holds for all its lines.
 */
#include "handlers/keys_comment.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <vector>

#include "globals.h"
#include "tui/text/buffer.h"
#include "util/editing/editing_primitives.h"
#include "util/editing/focus_access.h"

namespace plok {
namespace {

struct CommentRule {
  std::vector<std::string_view> endings;
  std::u32string_view prefix;
  std::u32string_view suffix;
};

// Tried from top to bottom; the first row with a matching ending wins.
const std::array<CommentRule, 6> COMMENT_RULES{{
    {{".c", ".h", ".cpp", ".hpp", ".cc", ".hh", ".c++", ".h++", ".cp", ".cxx", ".hxx", ".java", ".groovy",
      ".ino", ".cs", ".go", ".php", ".js", ".rs", ".plantuml", ".puml", ".pu", ".proto", "jenkinsfile"},
     U"//", U""},
    {{".xml", ".html", ".htm", ".xhtml", ".launch"}, U"<!--", U"-->"},
    {{".tex", ".aux", ".toc", ".ps"}, U"%", U""},
    {{".css", ".less", ".sass", ".scss", ".sql"}, U"/*", U"*/"},
    {{".bat", ".cmd"}, U"REM", U""},
    {{".ahk"}, U";", U""},
}};

// Toggle lets the line itself decide, while a selection hands one fixed mode to all its lines.
// Comment adds a prefix even where one stands: "// a" becomes "// // a", so a later uncommenting
// gives "// a" back.
enum class Mode { Toggle, Comment, Uncomment };

std::string lower_ascii(std::string_view s) {
  std::string lower(s);
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

tui::Buffer& text_area() { return focus::main_buffer(); }

std::size_t cursor_row() { return text_area().document().cursor_position_row(); }

void move_cursor_to_column(std::size_t row, std::size_t column) {
  text_area().set_cursor_position(text_area().document().translate_row_col_to_index(row, column));
}

void remove_suffix(const CommentMarkers& markers) {
  const tui::Index kept = text_area().cursor_position();
  move_cursor_to_end_of_line();
  const std::u32string line = get_line_until_cursor();
  std::size_t count = markers.suffix.size();
  // One blank before the suffix goes too, as add_suffix puts one there: in "a -->" the suffix has
  // 3 characters, line[5 - 3 - 1] is the blank, and 4 are removed, leaving "a".
  if (line.size() > count && line[line.size() - count - 1] == U' ') ++count;
  remove_text_before_cursor(std::min(count, line.size()));
  // A cursor that stood in the removed suffix goes to the line's new end, not into the next line.
  text_area().set_cursor_position(std::min(kept, text_area().cursor_position()));
}

void add_suffix(const CommentMarkers& markers) {
  const tui::Index kept = text_area().cursor_position();
  move_cursor_to_end_of_line();
  type_text(U" " + markers.suffix);
  text_area().set_cursor_position(kept);
}

// Toggles the cursor's line at column `indent`, then steps to the start of the next line.
void toggle_line(const CommentMarkers& markers, std::size_t indent, Mode mode) {
  const std::size_t row = cursor_row();
  const std::u32string line = text_area().text().line(row);
  const std::size_t column = text_area().document().cursor_position_col();
  move_cursor_to_column(row, indent);
  // compare throws when its start lies past the end, so the length check must come first for lines
  // shorter than the indent.
  const bool commented = indent <= line.size() && line.compare(indent, markers.prefix.size(), markers.prefix) == 0;
  if (commented && mode != Mode::Comment) {
    const std::size_t after_prefix = indent + markers.prefix.size();
    const std::size_t removed = markers.prefix.size() + (after_prefix < line.size() && line[after_prefix] == U' ');
    remove_text_after_cursor(removed);
    // Puts the cursor back on its character: in "    // foo" with indent 4 and column 8, 3
    // characters go and the cursor lands on column 5. From column 7 or less it stays at the
    // indent.
    if (column > indent + removed) text_area().set_cursor_position(text_area().cursor_position() + column - indent - removed);
    if (!markers.suffix.empty()) remove_suffix(markers);
  } else {
    type_text(markers.prefix + U" ");
    if (!markers.suffix.empty()) add_suffix(markers);
  }
  if (has_next_line()) {
    move_cursor(Direction::Down);
    move_cursor_to_start_of_line();
  }
}

void toggle_selected_lines(const CommentMarkers& markers) {
  const std::size_t first = get_start_line_index_of_selection();
  const std::size_t last = get_end_line_index_of_selection();
  text_area().exit_selection();
  const tui::Text& text = text_area().text();
  std::size_t indent = get_indentation_for_line(text.line(first));
  // The smallest indentation puts all markers in one column: lines indented by 4 and 8 both get
  // theirs at 4.
  for (std::size_t row = first + 1; row <= last; ++row) indent = std::min(indent, get_indentation_for_line(text.line(row)));

  // Whether the block is commented is judged at the cursor line's indentation.
  const std::size_t cursor_indent = get_current_indentation();
  bool all_commented = true;
  for (std::size_t row = first; row <= last && all_commented; ++row) {
    const std::u32string line = text.line(row);
    all_commented = cursor_indent <= line.size() && line.compare(cursor_indent, markers.prefix.size(), markers.prefix) == 0;
  }
  const Mode mode = all_commented ? Mode::Uncomment : Mode::Comment;
  const std::size_t column = text_area().document().cursor_position_col();
  for (std::size_t row = first; row <= last; ++row) {
    // toggle_line may leave the cursor on the next line, so each pass sets its own row; the row
    // numbers hold because no edit adds or removes a line.
    move_cursor_to_column(row, column);
    toggle_line(markers, indent, mode);
  }
}

}  // namespace

CommentMarkers get_comment_markers(std::string_view file_path) {
  const std::string path = lower_ascii(file_path);
  for (const auto& rule : COMMENT_RULES) {
    // The end of the whole path is compared, not an extension, which lets "jenkinsfile" match a
    // name without a dot.
    const bool matches = std::any_of(rule.endings.begin(), rule.endings.end(),
                                     [&path](std::string_view ending) { return path.ends_with(ending); });
    if (matches) return {std::u32string(rule.prefix), std::u32string(rule.suffix)};
  }
  return {U"#", U""};
}

void handle_comment() {
  if (!focus::is_text_field_focused()) return;
  const CommentMarkers markers = get_comment_markers(globals.file_path);
  run_refusing_read_only([&markers] {
    if (get_selected_text().empty()) {
      toggle_line(markers, get_current_indentation(), Mode::Toggle);
    } else {
      toggle_selected_lines(markers);
    }
  });
}

}  // namespace plok

/*
 * Puts together the texts of the two status rows from `globals` and the main document at the
 * moment of the call. The top row is a list of styled fragments to which each flag adds its own
 * piece. The bottom right is one string: the find result or the selection's size, followed by the
 * cursor position.
 */
#include "toolbars/status_bar.h"

#include <algorithm>
#include <string>

#include "globals.h"
#include "tui/widgets/text_area.h"
#include "util/editing/editing_primitives.h"

namespace plok {
namespace {

// The trailing blank lets another class follow: "git-branch" gives "class:statusbar
// class:git-branch ".
constexpr const char* STATUSBAR = "class:statusbar ";
constexpr const char* KEY_HINTS = " Esc = Exit | F7 = Menu | F12 = Readme";

constexpr std::size_t ROW_WIDTH = 5;
constexpr std::size_t COLUMN_WIDTH = 3;

// Blanks that fill `text` up to `width`; none when it is already as wide.
std::string padding(const std::string& text, std::size_t width) {
  // The sizes are unsigned, so the min() keeps the difference from wrapping: width 3 and a text of
  // 5 characters give 0 blanks.
  return std::string(width - std::min(width, text.size()), ' ');
}

std::string statusbar_style(const std::string& own_class = "") {
  return own_class.empty() ? STATUSBAR : STATUSBAR + ("class:" + own_class + " ");
}

tui::Document main_document() {
  return globals.text_field ? globals.text_field->document() : tui::Document();
}

// While the find toolbar is open the match count wins over the selection.
std::string get_information_part(const tui::Document& document) {
  return globals.show_find_window ? get_find_information() : get_selection_information(document);
}

}  // namespace

std::string get_selection_information(const tui::Document& document) {
  if (!document.selection()) return "";
  const auto [from, to] = document.selection_range();
  // A selection can be active and still cover no characters.
  if (from == to) return "";
  const tui::Text& text = document.text();
  // A selection from row 2 to row 4 crosses 2 breaks and counts as 3 lines. One that ends just
  // after a line break counts the row it ends on as well.
  const std::size_t line_breaks = text.row_of(to) - text.row_of(from);
  return "(selected chars: " + std::to_string(to - from) + ", lines: " + std::to_string(line_breaks + 1) + ")";
}

// Row 12 and column 7 without information give "    12:7   ": the separating blank and 3 of
// padding in front, 2 of padding and the closing blank behind.
std::string format_cursor_position(const std::string& information, std::size_t row, std::size_t column) {
  const std::string row_text = std::to_string(row);
  const std::string column_text = std::to_string(column);
  return information + " " + padding(row_text, ROW_WIDTH) + row_text + ":" + column_text +
         padding(column_text, COLUMN_WIDTH) + " ";
}

tui::Fragments get_statusbar_top_text() {
  tui::Fragments fragments{{statusbar_style(), tui::to_u32(" " + globals.file_path), {}}};
  if (text_is_unsaved()) fragments.push_back({statusbar_style(), U"*", {}});
  if (globals.read_only) {
    fragments.push_back({statusbar_style(), U" ", {}});
    fragments.push_back({statusbar_style("read-only-indicator"), U"[READ-ONLY]", {}});
  }
  if (!globals.git_branch.empty()) {
    fragments.push_back({statusbar_style(), U" ", {}});
    fragments.push_back({statusbar_style("git-branch"), tui::to_u32("(" + globals.git_branch + ")"), {}});
    // Depends on the branch name: without one, the dirty flag shows nothing.
    if (globals.git_dirty_indicator) fragments.push_back({statusbar_style("git-modified-indicator"), U"*", {}});
  }
  return fragments;
}

tui::Fragments get_statusbar_bottom_left_text() { return {{"class:statusbar", tui::to_u32(KEY_HINTS), {}}}; }

std::string get_statusbar_bottom_right_text() {
  // One document serves both the selection and the position, so they describe the same state.
  const tui::Document document = main_document();
  return format_cursor_position(get_information_part(document), document.cursor_position_row() + 1,
                                document.cursor_position_col() + 1);
}

}  // namespace plok

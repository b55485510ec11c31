#include "processors/highlight_find_processor.h"

#include <algorithm>
#include <optional>
#include <string>

#include "globals.h"
#include "processors/line_context.h"
#include "tui/layout/fragment_utils.h"
#include "tui/term/screen.h"
#include "tui/widgets/checkbox.h"
#include "tui/widgets/text_area.h"
#include "util/editing/editing_primitives.h"
#include "util/text/find_matches.h"

namespace plok {
namespace {

std::string class_style(std::string_view name) { return "class:" + std::string(name) + " "; }

struct Mark {
  std::size_t from;  // positions in the fragments
  std::size_t to;
  bool current;      // holds the cursor
};

std::vector<Mark> line_marks(const tui::TransformationInput& input, const FindQuery& query) {
  std::optional<std::size_t> cursor_column;
  if (input.document.cursor_position_row() == input.lineno) {
    cursor_column = input.position_of_column(input.document.cursor_position_col());
  }
  const std::size_t length = query.text.size();
  std::vector<Mark> marks;
  for (const std::size_t start : find_matches_in(tui::fragments_text(input.fragments), query)) {
    const bool current = cursor_column && start <= *cursor_column && *cursor_column < start + length;
    marks.push_back({start, start + length, current});
  }
  return marks;
}

// On a piece of a line, the matches of the whole text that reach into it. They are the line's
// own: a line's search starts afresh at its start, as no match of a find text without a line
// break reaches over one.
std::vector<Mark> piece_marks(const tui::TransformationInput& input, const LineContext& line,
                              const FindQuery& query) {
  std::vector<Mark> marks;
  if (query.text.find(U'\n') != std::u32string::npos) return marks;
  const auto matches = find_matches(input.document.text(), query);
  const tui::Index piece_start = line.line_start() + line.piece_start();
  const tui::Index piece_end = line.line_start() + line.piece_end();
  const std::size_t length = query.text.size();
  const tui::Index first = piece_start >= length ? piece_start - length + 1 : 0;
  const tui::Index cursor = input.document.cursor_position();
  for (const tui::Index start : matches->starts_between(first, piece_end)) {
    const tui::Index from = std::max(start, piece_start);
    const tui::Index to = std::min(start + length, piece_end);
    marks.push_back({from - piece_start, to - piece_start, start <= cursor && cursor < start + length});
  }
  return marks;
}

// A match that begins with marks is painted from the character they join: the marks share its
// cell, and a style given to them alone would be lost there.
void start_on_base_characters(std::vector<Mark>& marks, const tui::Fragments& fragments) {
  std::u32string text;
  for (Mark& mark : marks) {
    if (mark.from == 0 || mark.from >= mark.to) continue;
    if (text.empty()) text = tui::fragments_text(fragments);
    while (mark.from > 0 && mark.from < text.size() && tui::char_width(text[mark.from]) == 0) --mark.from;
  }
}

}  // namespace

const std::u32string& HighlightFindProcessor::find_text() const {
  if (!globals.find_toolbar_text_field) return field_chars_ = {};
  const tui::Text& field = globals.find_toolbar_text_field->buffer().text();
  if (!field.same_tree(field_text_)) {
    field_text_ = field;
    field_chars_ = field.to_u32();
  }
  return field_chars_;
}

std::optional<std::u32string> HighlightFindProcessor::line_key(const tui::Document& document, std::size_t lineno) const {
  if (!globals.show_find_window) return std::u32string();
  const bool match_case = globals.find_toolbar_match_case_checkbox && globals.find_toolbar_match_case_checkbox->checked();
  const std::u32string& text = find_text();
  // Shown, the case flag, the cursor's column on its line (none elsewhere), the text.
  std::u32string key;
  key.reserve(3 + text.size());
  key += U'1';
  key += match_case ? U'1' : U'0';
  key += document.cursor_position_row() == lineno ? static_cast<char32_t>(document.cursor_position_col() + 1) : 0;
  key += text;
  return key;
}

tui::Transformation HighlightFindProcessor::apply_transformation(const tui::TransformationInput& input) const {
  const tui::Fragments& fragments = input.fragments;
  if (!globals.show_find_window || fragments.empty()) return tui::Transformation::unchanged();
  const FindQuery query = get_find_query();
  if (query.text.empty()) return tui::Transformation::unchanged();
  const LineContext line(input, tui::fragments_length(fragments));
  std::vector<Mark> marks = line.whole_line() ? line_marks(input, query) : piece_marks(input, line, query);
  // Lines without a match keep their fragments whole, which keeps long lines cheap.
  if (marks.empty()) return tui::Transformation::unchanged();
  start_on_base_characters(marks, fragments);

  const std::string style = class_style(_classname);
  const std::string current_style = class_style(_classname_current);
  std::vector<tui::StyleRange> ranges;
  ranges.reserve(marks.size());
  for (const Mark& mark : marks) ranges.push_back({mark.from, mark.to, mark.current ? current_style : style});
  return {tui::with_styles(fragments, ranges), {}, {}};
}

}  // namespace plok

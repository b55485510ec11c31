/*
 * Reads and changes the text buffers on behalf of the editing commands. Typing and deleting first
 * remove the selection, then call require_writable just before a real change, so a refusal leaves
 * the text intact. The commands on whole rows build their result in a local tui::Text and install
 * it with the new cursor in one step. Positions are offsets into the text; rows and columns take
 * over where an edit shifts the offsets. The find functions read the toolbar again at each call
 * and keep no state between calls.
 */
#include "util/editing/editing_primitives.h"

#include <algorithm>
#include <array>
#include <optional>

#include "tui/text/buffer.h"
#include "tui/text/chars.h"
#include "tui/widgets/checkbox.h"
#include "tui/widgets/text_area.h"
#include "util/editing/focus_access.h"
#include "util/files/read_file.h"
#include "util/text/word_index.h"
#include "util/text/word_suggestions.h"

namespace plok {
namespace {

constexpr std::u32string_view INDENT_STEP = U"    ";
// Callers compute with INDENT_WIDTH while indent_selection inserts INDENT_STEP, so the two must
// agree or indenting and unindenting drift apart.
static_assert(INDENT_STEP.size() == INDENT_WIDTH);

tui::Buffer& focused() { return focus::focused_buffer(); }
tui::Buffer& main_area() { return focus::main_buffer(); }

// 0 stands for "no character" and becomes the empty text, which is how callers notice the start or
// end of the text.
std::u32string as_text(char32_t c) { return c == U'\0' ? std::u32string() : std::u32string(1, c); }

// One character, or nothing for "" and longer texts.
char32_t single(std::u32string_view ch) { return ch.size() == 1 ? ch[0] : U'\0'; }

template <std::size_t N>
bool contains(const std::array<char32_t, N>& table, std::u32string_view ch) {
  // Texts that are not exactly one character long come out as 0 and are refused before the table
  // is searched.
  const char32_t c = single(ch);
  return c != U'\0' && std::find(table.begin(), table.end(), c) != table.end();
}

bool is_blank(char32_t c) { return c == U' '; }

// Lengths of runs of characters that pass `test`, walked in the rope from `from` towards
// `limit`, so that a very long line is never copied for a count near the cursor.
template <class Test>
std::size_t run_forward(const tui::Text& text, tui::Index from, tui::Index limit, Test test) {
  // The limit is tested before the character is read, so text.at is not called at `limit` itself,
  // which may be the end of the text.
  tui::Index i = from;
  while (i < limit && test(text.at(i))) ++i;
  return i - from;
}

template <class Test>
std::size_t run_backward(const tui::Text& text, tui::Index from, tui::Index limit, Test test) {
  tui::Index i = from;
  while (i > limit && test(text.at(i - 1))) --i;
  return from - i;
}

// The cursor's line as offsets into the whole text, with start <= cursor <= end. `end` lies before
// the line break, so runs counted up to it stay on the line.
struct CursorLine {
  tui::Index start;
  tui::Index cursor;
  tui::Index end;
};

CursorLine cursor_line(const tui::Buffer& buffer) {
  const tui::Text& text = buffer.text();
  const std::size_t row = text.row_of(buffer.cursor_position());
  return {text.line_start(row), buffer.cursor_position(), text.line_end(row)};
}

tui::Index clamp_offset(tui::Index position, long offset, tui::Index size) {
  // Limiting the step before subtracting keeps the result from passing below 0: position 2 with
  // offset -5 gives 2 - min(2, 5) = 0.
  if (offset < 0) return position - std::min<tui::Index>(position, static_cast<tui::Index>(-offset));
  return std::min<tui::Index>(position + static_cast<tui::Index>(offset), size);
}

std::size_t row_of(const tui::Buffer& buffer, tui::Index i) { return buffer.text().row_of(i); }

// `first` and `last` are ordered whichever way the selection was made, so the direction is kept
// separately for commands that rebuild the selection afterwards.
struct RowSpan {
  std::size_t first;
  std::size_t last;
  bool anchor_before_cursor;
};

// The rows a selection touches (the cursor's row alone without one).
RowSpan selected_rows(const tui::Buffer& buffer) {
  const tui::Index cursor = buffer.cursor_position();
  // Without a selection the anchor falls on the cursor, which makes both rows equal and
  // anchor_before_cursor false.
  const tui::Index anchor = buffer.selection() ? buffer.selection()->anchor : cursor;
  const std::size_t anchor_row = row_of(buffer, anchor);
  const std::size_t cursor_row = row_of(buffer, cursor);
  return {std::min(anchor_row, cursor_row), std::max(anchor_row, cursor_row), anchor < cursor};
}

// Replaces the whole text (made by rope edits, so unchanged parts stay shared) with a new
// cursor and no selection.
void replace_text(tui::Buffer& buffer, const tui::Text& text, tui::Index cursor) {
  // Unchanged text skips the read-only check and set_document, so a command that turns out to
  // change nothing is not refused; it still drops the selection and moves the cursor.
  if (text == buffer.text()) {
    buffer.exit_selection();
    buffer.set_cursor_position(cursor);
    return;
  }
  require_writable(buffer);
  buffer.set_document(tui::Document(text, cursor));
}

}  // namespace

// ---- building blocks

bool has_nonempty_selection(const tui::Buffer& buffer) {
  if (!buffer.selection()) return false;
  // A selection can exist and still cover nothing, for instance right after it was started, so its
  // two ends are compared.
  const auto [from, to] = buffer.document().selection_range();
  return from != to;
}

void require_writable(const tui::Buffer& buffer) {
  if (buffer.read_only()) throw ReadOnlyRefusal();
}

void delete_selection(tui::Buffer& buffer) {
  if (!buffer.selection()) return;
  const auto [from, to] = buffer.document().selection_range();
  // The check has to come before the cut. An empty selection changes no text and may therefore be
  // dropped in a read-only buffer too.
  if (from != to) require_writable(buffer);
  buffer.cut_selection();
  buffer.exit_selection();  // an empty selection is dropped as well
}

void select_range(tui::Buffer& buffer, tui::Index anchor, tui::Index cursor) {
  // start_selection takes the current cursor position as the anchor, so the cursor must visit
  // `anchor` first; the second move then stretches the selection to `cursor`.
  buffer.set_cursor_position(anchor);
  buffer.start_selection(tui::SelectionType::Characters);
  buffer.set_cursor_position(cursor);
}

// ---- focused buffer

void type_text(std::u32string_view text, long cursor_position_offset) {
  tui::Buffer& buffer = focused();
  delete_selection(buffer);
  // Empty text needs no write permission, so such a call can still drop an empty selection or
  // shift the cursor in a read-only buffer.
  if (!text.empty()) require_writable(buffer);
  buffer.insert_text(text);
  // The offset counts from the end of the inserted text. A pair typed at 10 with offset -1 leaves
  // the cursor at 12 - 1 = 11, between the two characters.
  buffer.set_cursor_position(clamp_offset(buffer.cursor_position(), cursor_position_offset, buffer.text().size()));
}

void remove_text_before_cursor(std::size_t count) {
  tui::Buffer& buffer = focused();
  // The selection goes first and `count` characters are then removed as well, so a caller that
  // wants only the selection gone passes 0.
  delete_selection(buffer);
  // At the start of the text there is nothing to delete, and the call passes without a refusal
  // even in a read-only buffer.
  if (count > 0 && buffer.cursor_position() > 0) require_writable(buffer);
  buffer.delete_before_cursor(count);
}

void remove_text_after_cursor(std::size_t count) {
  tui::Buffer& buffer = focused();
  delete_selection(buffer);
  // The mirror case: at the end of the text nothing would be removed, so no permission is needed.
  if (count > 0 && !buffer.document().is_cursor_at_the_end()) require_writable(buffer);
  buffer.delete_after_cursor(count);
}

void move_cursor(const Direction& direction) {
  tui::Buffer& buffer = focused();
  const tui::Index cursor = buffer.cursor_position();
  if (direction == Direction::Down) {
    buffer.cursor_down();
  } else if (direction == Direction::Up) {
    buffer.cursor_up();
  } else if (direction == Direction::Left) {
    // Guarding 0 keeps the position from stepping below the start of the text.
    buffer.set_cursor_position(cursor == 0 ? 0 : cursor - 1);
  } else if (direction == Direction::Right) {
    buffer.set_cursor_position(cursor + 1);
  } else {
    throw std::invalid_argument("Unknown direction: " + std::string(direction.text()));
  }
}

void start_or_extend_selection(const Direction& direction) {
  tui::Buffer& buffer = focused();
  if (buffer.selection()) {
    move_cursor(direction);
    // Coming back to the anchor ends the selection: with the anchor at 5 and the cursor at 6, Left
    // brings the cursor to 5 and nothing stays selected. The selection is looked up again because
    // the move ran in between.
    if (buffer.selection() && buffer.selection()->anchor == buffer.cursor_position()) buffer.exit_selection();
    return;
  }
  if (buffer.text().empty()) return;
  // The selection must start before the move, since the anchor is the cursor position at this
  // moment.
  buffer.start_selection(tui::SelectionType::Characters);
  move_cursor(direction);
}

// True for an empty selection too; has_nonempty_selection tells the two apart.
bool has_selection() { return focused().selection().has_value(); }

void move_cursor_to_start_of_line() {
  tui::Buffer& buffer = focused();
  buffer.set_cursor_position(buffer.text().line_start(row_of(buffer, buffer.cursor_position())));
}

void move_cursor_to_end_of_line() {
  tui::Buffer& buffer = focused();
  buffer.set_cursor_position(buffer.text().line_end(row_of(buffer, buffer.cursor_position())));
}

// Gives the anchor, the place where the selection began. For a selection made backwards this is
// the larger offset, so callers must not assume that start <= end.
tui::Index get_start_cursor_position_of_selection() {
  const tui::Buffer& buffer = focused();
  return buffer.selection() ? buffer.selection()->anchor : buffer.cursor_position();
}

tui::Index get_end_cursor_position_of_selection() { return focused().cursor_position(); }

// Unlike the cursor positions above, these row numbers are ordered: the start row is never below
// the end row.
std::size_t get_start_line_index_of_selection() { return selected_rows(focused()).first; }

std::size_t get_end_line_index_of_selection() { return selected_rows(focused()).last; }

std::size_t get_current_indentation() {
  const tui::Buffer& buffer = focused();
  const CursorLine line = cursor_line(buffer);
  // Counts to the end of the line and not to the cursor, so whitespace after the cursor is
  // included. A tab counts as one character.
  return run_forward(buffer.text(), line.start, line.end, tui::is_whitespace);
}

bool has_next_line() {
  const tui::Buffer& buffer = focused();
  // Rows count from 0, so the number of line breaks is also the index of the last row: two lines
  // hold one break, and only row 0 has a next line.
  return row_of(buffer, buffer.cursor_position()) < buffer.text().newline_count();
}

// The character must have a partner in special_char_mapping, as closing_partner_of returns 0
// otherwise and that would be typed too. A selection is replaced by the pair.
void add_special_chars_pair(char32_t opening_special_char) {
  const std::u32string pair{opening_special_char, closing_partner_of(opening_special_char)};
  type_text(pair, -1);
}

// ---- main text area

std::u32string get_text_before_cursor(std::size_t count) { return main_area().document().text_before_cursor(count); }

std::u32string get_text_after_cursor(std::size_t count) { return main_area().document().text_after_cursor(count); }

std::u32string get_char_before_cursor() { return as_text(main_area().document().char_before_cursor()); }

std::u32string get_char_after_cursor() { return as_text(main_area().document().current_char()); }

std::u32string get_line_until_cursor() { return main_area().document().current_line_before_cursor(); }

std::u32string get_line_after_cursor() { return main_area().document().current_line_after_cursor(); }

// Counts blanks only, so a tab stops the run, and the count does not go past the start of the
// line.
std::size_t get_spaces_before_cursor() {
  const CursorLine line = cursor_line(main_area());
  return run_backward(main_area().text(), line.cursor, line.start, is_blank);
}

std::size_t get_spaces_after_cursor() {
  const CursorLine line = cursor_line(main_area());
  return run_forward(main_area().text(), line.cursor, line.end, is_blank);
}

std::size_t get_leading_spaces_until_cursor() {
  const CursorLine line = cursor_line(main_area());
  // Measured from the start of the line but stopped at the cursor: with six leading blanks and the
  // cursor at column 2, the result is 2.
  return run_forward(main_area().text(), line.start, line.cursor, is_blank);
}

bool is_cursor_line_blank() {
  const CursorLine line = cursor_line(main_area());
  // The line is blank when the whitespace run is as long as the line itself; for an empty line
  // that is 0 == 0.
  return run_forward(main_area().text(), line.start, line.end, tui::is_whitespace) == line.end - line.start;
}

bool is_autocompletion_active() { return main_area().complete_state().has_value(); }

std::u32string get_word_under_cursor() {
  const tui::Buffer& buffer = main_area();
  const tui::Document doc = buffer.document();
  const tui::Index cursor = doc.cursor_position();
  const bool on_word = cursor < doc.text().size() && tui::is_word_char(doc.text().at(cursor));
  // Without a selection the cursor must stand directly before a word character; just behind a word
  // the result is empty. A non-empty selection lifts this condition, and the word is then looked
  // up around the cursor.
  if (!on_word && !has_nonempty_selection(buffer)) return U"";
  const tui::Index start = doc.find_start_of_word(cursor);
  const tui::Index end = doc.find_end_of_word(cursor);
  return doc.text().u32(start, end - start);
}

std::u32string get_selected_text() { return main_area().copy_selection(); }

bool in_between_matching_special_chars() {
  const std::u32string before = get_char_before_cursor();
  const std::u32string after = get_char_after_cursor();
  // The size checks come first because either side may be empty at an end of the text. If `before`
  // has no partner, the 0 returned cannot equal after[0], since as_text never yields a 0
  // character.
  return before.size() == 1 && after.size() == 1 && closing_partner_of(before[0]) == after[0];
}

bool is_cursor_surrounded_by_matching_special_chars() { return in_between_matching_special_chars(); }

// The start and end of the text count as spaces here, because is_space accepts the empty text.
bool is_cursor_surrounded_by_spaces() { return is_space(get_char_before_cursor()) && is_space(get_char_after_cursor()); }

bool char_after_cursor_is_matching_closing_special_char(char32_t opening_char) {
  const std::u32string after = get_char_after_cursor();
  return after.size() == 1 && after[0] == closing_partner_of(opening_char);
}

// ---- pure

char32_t closing_partner_of(char32_t opening) {
  for (const auto& [open, close] : special_char_mapping) {
    if (open == opening) return close;
  }
  return U'\0';
}

bool is_special_char(std::u32string_view ch) {
  const char32_t c = single(ch);
  return c != U'\0' && std::any_of(special_char_mapping.begin(), special_char_mapping.end(),
                                   [c](const auto& pair) { return pair.first == c || pair.second == c; });
}

bool is_opening_special_char(std::u32string_view ch) { return contains(opening_special_chars, ch); }

bool is_opening_and_closing_special_char(std::u32string_view ch) {
  return contains(opening_and_closing_special_chars, ch);
}

bool is_closing_special_char(std::u32string_view ch) { return contains(closing_special_chars, ch); }

// True for the empty text, which is_cursor_surrounded_by_spaces relies on.
bool is_space(std::u32string_view text) { return std::all_of(text.begin(), text.end(), tui::is_whitespace); }

std::size_t get_indentation_for_line(std::u32string_view line) {
  const auto first_text = std::find_if_not(line.begin(), line.end(), tui::is_whitespace);
  // A line of whitespace only gives its full length, as the search then ends at line.end().
  return static_cast<std::size_t>(first_text - line.begin());
}

// ---- larger functions

void move_lines(const Direction& direction) {
  tui::Buffer& buffer = main_area();
  const tui::Text& text = buffer.text();
  // Cursor and anchor are noted as row and column because their offsets shift by the length of the
  // neighbour line, while the columns stay the same and the rows change by one.
  const auto [row, col] = buffer.document().translate_index_to_position(buffer.cursor_position());
  const auto selection = buffer.selection();
  const auto [anchor_row, anchor_col] =
      buffer.document().translate_index_to_position(selection ? selection->anchor : buffer.cursor_position());
  const RowSpan block = selected_rows(buffer);
  const std::size_t last_row = text.newline_count();

  const bool up = direction == Direction::Up;
  // A block already at the edge has no neighbour to trade with. Leaving here also ensures that
  // `first` and the shifted rows below cannot drop under 0.
  if (up ? block.first == 0 : block.last == last_row) return;
  // The neighbour line trades places with the block; everything else stays shared.
  const std::size_t first = up ? block.first - 1 : block.first;
  const std::size_t last = up ? block.last : block.last + 1;
  const tui::Index block_start = text.line_start(block.first);
  const tui::Index block_end = text.line_end(block.last);
  const std::size_t neighbour = up ? first : last;
  const tui::Text neighbour_line = text.substr(text.line_start(neighbour), text.line_end(neighbour) - text.line_start(neighbour));
  const tui::Text block_lines = text.substr(block_start, block_end - block_start);
  const tui::Text newline = tui::Text("\n");
  // The line break between the two parts is added by hand, since neither part includes one at its
  // end. Moving row 1 of "a\nb\nc" up gives "b\na" here, and with the untouched "\nc" behind it
  // "b\na\nc".
  const tui::Text middle = up ? block_lines.concat(newline).concat(neighbour_line)
                              : neighbour_line.concat(newline).concat(block_lines);
  const tui::Index span_start = text.line_start(first);
  const tui::Index span_end = text.line_end(last);
  const tui::Text moved = text.substr(0, span_start).concat(middle).concat(text.substr(span_end));

  // So far only local texts were built, so a refusal leaves text, cursor and selection as they
  // were.
  require_writable(buffer);
  const auto shifted = [up](std::size_t r) { return up ? r - 1 : r + 1; };
  // Serves only to turn rows and columns into offsets of the moved text; offsets from the old text
  // would point to other characters.
  const tui::Document moved_doc(moved, 0);
  const tui::Index new_cursor = moved_doc.translate_row_col_to_index(shifted(row), col);
  std::optional<tui::Selection> new_selection;
  if (selection) {
    new_selection = tui::Selection{moved_doc.translate_row_col_to_index(shifted(anchor_row), anchor_col),
                                   tui::SelectionType::Characters};
  }
  // Text, cursor and selection are set together, so the block stays selected and can be moved
  // again at once.
  buffer.set_document(tui::Document(moved, new_cursor, new_selection));
}

// Only moves the cursor; starting a selection is up to the caller. The first character passed
// decides whether a run of word characters or of other characters is crossed: in "foo  bar", Right
// goes from 0 to 3, then to 5, then to 8.
void select_next_word(const Direction& direction) {
  tui::Buffer& buffer = focused();
  const tui::Text& text = buffer.text();
  tui::Index cursor = buffer.cursor_position();
  if (direction == Direction::Left) {
    if (cursor == 0) return;
    const bool word = tui::is_word_char(text.at(cursor - 1));
    while (cursor > 0 && tui::is_word_char(text.at(cursor - 1)) == word) --cursor;
  } else if (direction == Direction::Right) {
    if (cursor == text.size()) return;
    const bool word = tui::is_word_char(text.at(cursor));
    while (cursor < text.size() && tui::is_word_char(text.at(cursor)) == word) ++cursor;
  }
  buffer.set_cursor_position(cursor);
}

void indent_selection() {
  tui::Buffer& buffer = focused();
  const RowSpan rows = selected_rows(buffer);
  tui::Text text = buffer.text();
  // Counting down with the test before the decrement reaches row 0 and stops there, although `row`
  // is unsigned. Empty rows get the step as well.
  for (std::size_t row = rows.last + 1; row-- > rows.first;) text = text.insert(text.line_start(row), INDENT_STEP);
  require_writable(buffer);
  const tui::Index start = text.line_start(rows.first);
  const tui::Index end = text.line_end(rows.last);
  // The result selects the touched rows in full, with the cursor at the same end as before.
  // Without a selection the row becomes selected with the cursor at its start.
  buffer.set_document(rows.anchor_before_cursor ? tui::Document(text, end, tui::Selection{start})
                                                : tui::Document(text, start, tui::Selection{end}));
}

void unindent_selection() {
  tui::Buffer& buffer = focused();
  const RowSpan rows = selected_rows(buffer);
  tui::Text text = buffer.text();
  // The same amount is taken from each row to keep their relative indentation: the smallest
  // indentation found, at most one step. Rows indented by 6 and 2 give k = min(4, 6, 2) = 2 and
  // end up at 4 and 0; one row without indentation makes k 0.
  std::size_t k = INDENT_STEP.size();
  bool any_text = false;
  for (std::size_t row = rows.first; row <= rows.last; ++row) {
    const std::u32string line = text.line(row);
    if (line.empty()) continue;
    any_text = true;
    k = std::min(k, get_indentation_for_line(line));
  }
  // With only empty rows k would still be a full step, although there is nothing to remove.
  if (!any_text) k = 0;
  if (k > 0) {
    for (std::size_t row = rows.first; row <= rows.last; ++row) {
      // Empty rows are skipped because erasing there would eat the line break and the row after
      // it. The other rows have at least k whitespace characters, so no text is lost.
      if (text.line_end(row) > text.line_start(row)) text = text.erase(text.line_start(row), k);
    }
  }
  const tui::Index start = text.line_start(rows.first);
  const tui::Index end = text.line_end(rows.last);
  // replace_text ends the old selection and puts the cursor where the new anchor belongs;
  // start_selection below picks it up from there.
  replace_text(buffer, text, rows.anchor_before_cursor ? start : end);
  // A single row that is empty leaves nothing to select, so no empty selection is created.
  if (start == end) return;
  buffer.start_selection(tui::SelectionType::Characters);
  buffer.set_cursor_position(rows.anchor_before_cursor ? end : start);
}

std::vector<std::u32string> get_autocomplete_suggestions(WordIndex& index, std::u32string_view prefix) {
  // The index has to be brought up to date before suggest_words reads it, or words typed since the
  // last call would be missed.
  index.update(main_area().text());
  return suggest_words(index, prefix, get_word_under_cursor());
}

// ---- find and replace

FindQuery get_find_query() {
  FindQuery query;
  // The toolbar elements may be absent, and the query then keeps its default for that part.
  if (globals.find_toolbar_text_field) query.text = globals.find_toolbar_text_field->buffer().text().to_u32();
  if (globals.find_toolbar_match_case_checkbox) query.match_case = globals.find_toolbar_match_case_checkbox->checked();
  return query;
}

std::size_t count_find_matches() { return find_matches(main_area().text(), get_find_query())->count(); }

bool move_cursor_to_next_match(bool keep_position_if_on_cursor, bool backwards) {
  tui::Buffer& buffer = main_area();
  buffer.exit_selection();
  const FindQuery query = get_find_query();
  if (query.text.empty()) return false;
  const auto matches = find_matches(buffer.text(), query);
  const tui::Index cursor = buffer.cursor_position();
  std::optional<tui::Index> found;
  if (backwards) {
    found = matches->previous_occurrence(cursor);
    // The search starts again from the end of the text, which finds the last occurrence. With
    // "abc" at 2 and 8 in a text of 12 characters and the cursor at 2, the first search finds
    // nothing and this one gives 8.
    if (!found) found = matches->previous_occurrence(buffer.text().size());
  } else {
    // Starting one further skips the occurrence the cursor already stands on. With occurrences at
    // 2 and 8 and the cursor at 8, the search from 9 fails and wraps to 2; with
    // keep_position_if_on_cursor it stays at 8.
    found = matches->next_occurrence(keep_position_if_on_cursor ? cursor : cursor + 1);
    if (!found) found = matches->next_occurrence(0);
  }
  if (!found) return false;
  buffer.set_cursor_position(*found);
  return true;
}

std::string get_find_information() {
  const FindQuery query = get_find_query();
  if (query.text.empty()) return "";
  const tui::Buffer& buffer = main_area();
  const auto matches = find_matches(buffer.text(), query);
  const std::size_t count = matches->count();
  if (count == 0) return "(no matches)";
  const tui::Index cursor = buffer.cursor_position();
  if (!matches->occurs_at(cursor)) {
    return count == 1 ? "(1 match)" : "(" + std::to_string(count) + " matches)";
  }
  // The occurrences that end at or before the cursor come before the current one, hence the + 1.
  // With three-character matches at 0, 4 and 8 and the cursor at 4, one match has ended, which
  // gives "match 2 of 3".
  return "(match " + std::to_string(matches->count_ending_at_or_before(cursor) + 1) + " of " +
         std::to_string(count) + ")";
}

void reload_main_text_from_file() {
  const tui::Text text = read_file_or_empty(globals.file_path);
  tui::Buffer& buffer = main_area();
  const tui::Document before = buffer.document();
  const tui::Document after(text, 0);
  // The old row and column are looked up in the new text, since the old offset could land on
  // another line or past the end.
  buffer.set_text(text, after.translate_row_col_to_index(before.cursor_position_row(), before.cursor_position_col()));
  globals.saved_text = text;
}

}  // namespace plok

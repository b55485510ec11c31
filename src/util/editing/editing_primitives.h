#pragma once
// The text primitives every editing command is built from. Three groups: functions on the
// focused buffer, functions that read the main text area wherever the focus is, and pure
// functions. A "character" argument or result is a text of one character, or "" for none
// (before the start or after the end of the text).
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "globals.h"
#include "tui/text/text.h"
#include "util/text/find_matches.h"
#include "util/text/word_index.h"

namespace tui {
class Buffer;
}

namespace plok {

// Thrown by a primitive that would change a read-only buffer. The command that called it stops
// there: the text stays as it was and cursor moves made before still count.
class ReadOnlyRefusal : public std::runtime_error {
 public:
  ReadOnlyRefusal() : std::runtime_error("the text is read-only") {}
};

// Runs one command; a read-only refusal ends it quietly.
template <class Command>
void run_refusing_read_only(Command&& command) {
  try {
    command();
  } catch (const ReadOnlyRefusal&) {
  }
}

// Functions on the focused buffer.
void type_text(std::u32string_view text, long cursor_position_offset = 0);
void remove_text_before_cursor(std::size_t count);
void remove_text_after_cursor(std::size_t count);
void move_cursor(const Direction& direction);
void start_or_extend_selection(const Direction& direction);
bool has_selection();
void move_cursor_to_start_of_line();
void move_cursor_to_end_of_line();
tui::Index get_start_cursor_position_of_selection();
tui::Index get_end_cursor_position_of_selection();
std::size_t get_start_line_index_of_selection();
std::size_t get_end_line_index_of_selection();
std::size_t get_current_indentation();
bool has_next_line();
void add_special_chars_pair(char32_t opening_special_char);

// Functions that read the main text area.
std::u32string get_text_before_cursor(std::size_t count);
std::u32string get_text_after_cursor(std::size_t count);
std::u32string get_char_before_cursor();
std::u32string get_char_after_cursor();
std::u32string get_line_until_cursor();
std::u32string get_line_after_cursor();
std::size_t get_spaces_before_cursor();
std::size_t get_spaces_after_cursor();
std::size_t get_leading_spaces_until_cursor();
bool is_cursor_line_blank();  // the cursor's whole line is whitespace only, or empty
bool is_autocompletion_active();
std::u32string get_word_under_cursor();
std::u32string get_selected_text();
bool in_between_matching_special_chars();
bool is_cursor_surrounded_by_matching_special_chars();
bool is_cursor_surrounded_by_spaces();
bool char_after_cursor_is_matching_closing_special_char(char32_t opening_char);

// Pure functions.
inline constexpr std::size_t INDENT_WIDTH = 4;  // one indentation step, in blanks
// How many of `blanks` to remove to get back to the previous multiple of the step.
inline std::size_t blanks_to_previous_stop(std::size_t blanks) {
  return blanks % INDENT_WIDTH == 0 ? INDENT_WIDTH : blanks % INDENT_WIDTH;
}
bool is_special_char(std::u32string_view ch);
bool is_opening_special_char(std::u32string_view ch);
bool is_opening_and_closing_special_char(std::u32string_view ch);
bool is_closing_special_char(std::u32string_view ch);
bool is_space(std::u32string_view text);
std::size_t get_indentation_for_line(std::u32string_view line);
// The partner of `opening` in special_char_mapping, or 0 when it has none.
char32_t closing_partner_of(char32_t opening);

// Larger functions of single commands.
void move_lines(const Direction& direction);        // on the main text area
void select_next_word(const Direction& direction);  // on the focused buffer
void indent_selection();                            // on the focused buffer
void unindent_selection();                          // on the focused buffer
// The words of the main text area to offer for `prefix`, best first. `index` is the caller's,
// kept from call to call and brought up to date with each edit.
std::vector<std::u32string> get_autocomplete_suggestions(WordIndex& index, std::u32string_view prefix);

// Find and replace, on the main text area with the find toolbar's text and "Match Case" box.
FindQuery get_find_query();
// The matches of the find text in the main text area, counted left to right without overlaps.
std::size_t count_find_matches();
// Moves the main text area's cursor to the start of the next occurrence (or the previous one,
// wholly before the cursor), wrapping around the text; false, with the cursor in place, when
// there is none. The selection is dropped either way.
bool move_cursor_to_next_match(bool keep_position_if_on_cursor, bool backwards = false);
// The status row's find part: "", "(no matches)", "(1 match)", "(N matches)" or
// "(match I of N)" when the text right after the cursor is an occurrence.
std::string get_find_information();

// Building blocks for commands that work on one given buffer.
void require_writable(const tui::Buffer& buffer);  // throws ReadOnlyRefusal
bool has_nonempty_selection(const tui::Buffer& buffer);  // without copying the selected text
void delete_selection(tui::Buffer& buffer);        // the text goes nowhere
void select_range(tui::Buffer& buffer, tui::Index anchor, tui::Index cursor);

// Replaces the main text with the file as it is on disk now (unreadable counts as empty) and
// records it as `saved_text`; the cursor keeps its row and column, limited to the new text.
void reload_main_text_from_file();

}  // namespace plok

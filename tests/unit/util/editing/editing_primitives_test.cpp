/*
 * Exercises the editing helpers, which are free functions without a buffer argument: they find
 * their text through the current fake screen. Texts are written with "|" for the cursor and "^"
 * for the other end of the selection, and check_cases compares such a text before and after an
 * action. One group of helpers reads the main text area wherever the focus is, while the other
 * works on the focused field. Where several screens live in one scope, the helpers use the one
 * constructed last.
 */
#include "util/editing/editing_primitives.h"

#include <gtest/gtest.h>

#include "unit/handlers/editing_case.h"

namespace plok {
namespace {

using testing::check_cases;
using testing::FakeScreen;
using testing::render_marked;

std::string utf8(const std::u32string& s) { return tui::to_utf8(s); }

TEST(TextHelperPure, CharacterClassesAndIndentation) {
  // Empty counts as whitespace. The checks around the cursor build on this, as there is no
  // character at either end of a text.
  EXPECT_TRUE(is_space(U""));
  EXPECT_TRUE(is_space(U" \t\n\r\f\v\u00a0\u2003"));
  EXPECT_FALSE(is_space(U" x "));
  EXPECT_FALSE(is_space(U"_"));

  EXPECT_EQ(get_indentation_for_line(U""), 0u);
  EXPECT_EQ(get_indentation_for_line(U"   "), 3u);
  // A tab counts as one character, so the tab and two blanks make 3; the blank after x is not part
  // of the indentation.
  EXPECT_EQ(get_indentation_for_line(U"\t  x y"), 3u);
  EXPECT_EQ(get_indentation_for_line(U"x  "), 0u);

  for (const auto* c : {U"(", U")", U"[", U"]", U"{", U"}", U"\"", U"'"}) EXPECT_TRUE(is_special_char(c));
  // Only a single character qualifies, so neither the empty string nor "()" does.
  for (const auto* c : {U"", U"<", U"a", U"()"}) EXPECT_FALSE(is_special_char(c));
  EXPECT_TRUE(is_opening_special_char(U"{"));
  // Quotes open and close alike and form a class of their own, apart from the opening and the
  // closing brackets.
  EXPECT_FALSE(is_opening_special_char(U"\""));
  EXPECT_TRUE(is_closing_special_char(U"]"));
  EXPECT_FALSE(is_closing_special_char(U"'"));
  EXPECT_TRUE(is_opening_and_closing_special_char(U"'"));
  EXPECT_FALSE(is_opening_and_closing_special_char(U""));
}

TEST(TextHelperMainArea, BlankCountsAroundTheCursor) {
  struct Case {
    const char* text;
    std::size_t before, after, leading;
  };
  // The numbers are the blanks directly before the cursor, those directly after it and those at
  // the start of the line. Only real blanks count: a leading tab gives 0, and a line break ends
  // the run.
  const Case cases[] = {
      {"    word|   second", 0, 3, 4},
      {"  |  word   second", 2, 2, 2},
      {"\tword|", 0, 0, 0},
      {"   |", 3, 0, 3},
      {"|", 0, 0, 0},
      {"a  b  |\nnext", 2, 0, 0},
  };
  for (const auto& c : cases) {
    FakeScreen screen(c.text);
    EXPECT_EQ(get_spaces_before_cursor(), c.before) << c.text;
    EXPECT_EQ(get_spaces_after_cursor(), c.after) << c.text;
    EXPECT_EQ(get_leading_spaces_until_cursor(), c.leading) << c.text;
  }
  FakeScreen tab_indented("\tword|");
  // Unlike the count of leading blanks, which is 0 for this text, the indentation includes the
  // tab.
  EXPECT_EQ(get_current_indentation(), 1u);
}

TEST(TextHelperMainArea, CharactersAroundTheCursorAndPairs) {
  {
    FakeScreen screen("|) x");
    EXPECT_EQ(get_char_before_cursor(), U"");
    EXPECT_FALSE(in_between_matching_special_chars());
    EXPECT_FALSE(is_cursor_surrounded_by_spaces()) << "the character after is not whitespace";
  }
  {
    FakeScreen screen("| x");
    // Nothing stands before the cursor, and that side passes as whitespace.
    EXPECT_TRUE(is_cursor_surrounded_by_spaces());
  }
  {
    FakeScreen screen("ab|\ncd");
    // The line break is a character like others here, although the rest of the line is empty.
    EXPECT_EQ(get_char_after_cursor(), U"\n");
    EXPECT_TRUE(is_space(get_char_after_cursor()));
    EXPECT_EQ(get_line_until_cursor(), U"ab");
    EXPECT_EQ(get_line_after_cursor(), U"");
    // Asking for more than there is gives what there is.
    EXPECT_EQ(get_text_before_cursor(10), U"ab");
    EXPECT_EQ(get_text_after_cursor(2), U"\nc");
  }
  FakeScreen empty("|");
  EXPECT_TRUE(is_cursor_surrounded_by_spaces());
  EXPECT_EQ(get_char_after_cursor(), U"");

  // Both neighbours must form a pair in the right order: ")|(" fails because it is reversed, and
  // two different quotes do not match.
  const std::pair<const char*, bool> pairs[] = {{"(|)", true}, {"[|]", true}, {"{|}", true}, {"\"|\"", true},
                                                {"'|'", true},  {"(|]", false}, {")|(", false}, {"'|\"", false}};
  for (const auto& [text, expected] : pairs) {
    FakeScreen screen(text);
    EXPECT_EQ(in_between_matching_special_chars(), expected) << text;
    EXPECT_EQ(is_cursor_surrounded_by_matching_special_chars(), expected) << text;
  }
  FakeScreen closer("(|) ]");
  // The opening character comes from the caller; only the character after the cursor is read from
  // the text. The "]" further on must not count.
  EXPECT_TRUE(char_after_cursor_is_matching_closing_special_char(U'('));
  EXPECT_FALSE(char_after_cursor_is_matching_closing_special_char(U'['));
}

TEST(TextHelperMainArea, PrimitivesReadTheMainAreaWhateverHasTheFocus) {
  FakeScreen screen("main|");
  FakeScreen::load(screen.find, "fi|nd");
  screen.focus = FakeScreen::Focus::FindField;
  // The find field would give "i" here, so the "n" shows that the main area was read.
  EXPECT_EQ(get_char_before_cursor(), U"n");
  EXPECT_EQ(get_line_until_cursor(), U"main");
}

TEST(TextHelperMainArea, WordUnderCursor) {
  // Without a selection, the character right of the cursor decides: "x |foo_bar9 y" has a word
  // there, "foo|" has none. If it is a word character, the run is followed in both directions.
  const std::pair<const char*, const char*> cases[] = {
      {"x foo_b|ar9 y", "foo_bar9"},
      {"x |foo_bar9 y", "foo_bar9"},
      {"foo|.bar", ""},           // directly after a word, no selection
      {"foo|", ""},
      {"foo^.|bar", "bar"},       // a selection lets the cursor's runs count
      {"^foo|.bar", "foo"},
      {"^foo|", "foo"},
      {"a caf|é b", "café"},      // accented letters are word characters
      {"при|вет мир", "привет"},  // so are other scripts
      {"foo\n|bar", "bar"},       // runs stop at the line break
      {"|", ""},
      {"a |(b)", ""},
  };
  for (const auto& [text, word] : cases) {
    FakeScreen screen(text);
    EXPECT_EQ(utf8(get_word_under_cursor()), word) << text;
  }
}

TEST(TextHelperMainArea, ReadingTheSelectionKeepsIt) {
  FakeScreen screen("a^bc|d");
  EXPECT_EQ(get_selected_text(), U"bc");
  // Asked twice on purpose, since a read that dropped the selection would give nothing the second
  // time.
  EXPECT_EQ(get_selected_text(), U"bc");
  EXPECT_EQ(render_marked(screen.main), "a^bc|d");
  // The cursor may stand before the other end; the text comes out in reading order.
  FakeScreen reversed("a|bc^d");
  EXPECT_EQ(get_selected_text(), U"bc");
  FakeScreen none("ab|c");
  EXPECT_EQ(get_selected_text(), U"");
}

TEST(TextHelperFocused, TypingAndRemoving) {
  // Typed text replaces a selection, whichever end the cursor is at.
  check_cases({{"ab|c", "abXY|c"}, {"a^bc|d", "aXY|d"}, {"a|bc^d", "aXY|d"}, {"|", "XY|"}},
              [] { type_text(U"XY"); });
  // The second argument shifts the cursor after the insertion: in "abXYc" it stands at 4, and 4 -
  // 3 = 1. Results outside the text stop at its start or end, as the cases with -9 and 9 show.
  check_cases({{"ab|c", "a|bXYc"}, {"|", "|XY"}}, [] { type_text(U"XY", -3); });
  check_cases({{"ab|c", "|abXYc"}}, [] { type_text(U"XY", -9); });
  check_cases({{"ab|c", "abXYc|"}}, [] { type_text(U"XY", 9); });
  // The pair takes the place of the selected text rather than enclosing it, and the cursor ends up
  // between the two characters.
  check_cases({{"x^word|y", "x(|)y"}, {"|", "(|)"}}, [] { add_special_chars_pair(U'('); });
  // The count may cross a line break and stops at the start of the text.
  check_cases({{"ab|cd", "|cd"}, {"a^bc|d", "|d"}, {"ä\n|b", "|b"}}, [] { remove_text_before_cursor(3); });
  // The selected text goes as well: "a^bc|de" loses bc and also de, the two characters that are
  // left of the three asked for.
  check_cases({{"ab|cd", "ab|"}, {"a^bc|de", "a|"}, {"|", "|"}}, [] { remove_text_after_cursor(3); });
}

TEST(TextHelperFocused, CursorMovesAndLineQueries) {
  check_cases({{"ab\n|cd", "ab|\ncd"}, {"|ab", "|ab"}}, [] { move_cursor(Direction::Left); });
  check_cases({{"ab|\ncd", "ab\n|cd"}, {"ab|", "ab|"}}, [] { move_cursor(Direction::Right); });
  // The column is kept over a run of vertical moves through a shorter line.
  check_cases({{"abcd|\nx\nabcdef", "abcd\nx\nabcd|ef"}}, [] {
    // The cursor starts at column 4, has to stop at column 1 behind the x, and is back at column 4
    // on the third line.
    move_cursor(Direction::Down);
    move_cursor(Direction::Down);
  });
  check_cases({{"a\nb|c", "a|\nbc"}, {"a|b", "a|b"}}, [] { move_cursor(Direction::Up); });
  // The start of the line is column 0, not the first character after the indentation.
  check_cases({{"  ab|c\nd", "|  abc\nd"}}, [] { move_cursor_to_start_of_line(); });
  check_cases({{"a\n|bc\nd", "a\nbc|\nd"}}, [] { move_cursor_to_end_of_line(); });

  FakeScreen last("a\nb|");
  EXPECT_FALSE(has_next_line());
  FakeScreen before_empty_last_line("a\nb|\n");
  // A line break after the cursor is enough, even if the line it starts is empty.
  EXPECT_TRUE(has_next_line());
}

TEST(TextHelperFocused, SelectionQueries) {
  FakeScreen screen("a\nb|c\nd^e\nf");
  EXPECT_TRUE(has_selection());
  // Start is where the selection was begun and end is the cursor, so start can be the larger: the
  // "^" is at offset 6, the "|" at 3.
  EXPECT_EQ(get_start_cursor_position_of_selection(), 6u);
  EXPECT_EQ(get_end_cursor_position_of_selection(), 3u);
  EXPECT_EQ(get_start_line_index_of_selection(), 1u);
  EXPECT_EQ(get_end_line_index_of_selection(), 2u);
}

TEST(TextHelperFocused, StartOrExtendSelection) {
  // The first step leaves the anchor at the old cursor position; later steps move only the cursor.
  check_cases({{"a|bc", "a^b|c"}, {"a^b|c", "a^bc|"}, {"ab|\ncd", "ab^\n|cd"}},
              [] { start_or_extend_selection(Direction::Right); });
  // Shrinking back to nothing drops the selection; an empty text starts none.
  check_cases({{"a|bc", "a|bc"}, {"|", "|"}}, [] {
    start_or_extend_selection(Direction::Right);
    start_or_extend_selection(Direction::Left);
  });
  check_cases({{"ab\ncd|", "ab|\ncd^"}}, [] { start_or_extend_selection(Direction::Up); });
}

TEST(TextHelperFocused, WorksOnTheFocusedFieldAndAScratchBufferForButtons) {
  FakeScreen screen("ma|in");
  FakeScreen::load(screen.find, "fi|nd");
  screen.focus = FakeScreen::Focus::FindField;
  type_text(U"X");
  EXPECT_EQ(render_marked(screen.find), "fiX|nd");
  // With a button focused there is no field to type into, so the changes must show up in neither
  // the main area nor the find field.
  screen.focus = FakeScreen::Focus::FindButton;
  type_text(U"Y");
  remove_text_before_cursor(1);
  EXPECT_FALSE(has_selection());
  EXPECT_EQ(render_marked(screen.main), "ma|in");
  EXPECT_EQ(render_marked(screen.find), "fiX|nd");
}

TEST(TextHelperFocused, ReadOnlyBufferRefusesChangesButNotMoves) {
  FakeScreen screen("a^b|c");
  screen.main.set_read_only(true);
  EXPECT_THROW(type_text(U"x"), ReadOnlyRefusal);
  EXPECT_THROW(remove_text_before_cursor(1), ReadOnlyRefusal);
  EXPECT_THROW(add_special_chars_pair(U'('), ReadOnlyRefusal);
  // A refused change must leave the selection in place too, not just the text.
  EXPECT_EQ(render_marked(screen.main), "a^b|c");
  move_cursor(Direction::Right);
  // A plain cursor move does not drop the selection, so it grows from b to bc.
  EXPECT_EQ(render_marked(screen.main), "a^bc|");
}

}  // namespace
}  // namespace plok

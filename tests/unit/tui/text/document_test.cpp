/*
 * Checks a read-only view of a text with a cursor and an optional selection: rows and columns,
 * word edges, bracket partners, and the character classes used for words. The tests build a
 * Document and compare its answers, which are indices counted in code points. Indices beyond the
 * text are clamped, while a missing neighbour character or bracket partner has its own result
 * value.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "small_leaves.h"
#include "tui/text/chars.h"
#include "tui/text/document.h"

namespace tui {
namespace {

// "fo|o" -> text "foo", cursor 2.
Document doc(std::u32string marked) {
  // The marked string must contain a bar: without one, find() gives npos and erase() throws
  // std::out_of_range. The bar's index becomes the cursor because removing it shifts just what
  // follows.
  const std::size_t bar = marked.find(U'|');
  marked.erase(bar, 1);
  return Document(Text::from_u32(marked), bar);
}

TEST(Document, RowsColumnsAndLinesAroundTheCursor) {
  // Indices: "ab" 0-1, line break 2, "cde" 3-5, line break 6, the ideograph 7, end 8. The cursor
  // is at 5, so the four characters before it start at 1 and include a line break.
  const Document d = doc(U"ab\ncd|e\n\u4e2d");
  EXPECT_EQ(d.cursor_position_row(), 1u);
  EXPECT_EQ(d.cursor_position_col(), 2u);
  EXPECT_EQ(d.current_line(), U"cde");
  EXPECT_EQ(d.current_line_before_cursor(), U"cd");
  EXPECT_EQ(d.current_line_after_cursor(), U"e");
  EXPECT_EQ(d.char_before_cursor(), U'd');
  EXPECT_EQ(d.current_char(), U'e');
  EXPECT_EQ(d.text_before_cursor(4), U"b\ncd");
  EXPECT_EQ(d.text_after_cursor(100), U"e\n\u4e2d");
  EXPECT_EQ(d.translate_row_col_to_index(0, 99), 2u);   // column clamped to the line
  EXPECT_EQ(d.translate_row_col_to_index(99, 0), 7u);   // row clamped to the last
  // Index 6 is the line break after "cde"; it counts as column 3 of the row it ends, not as the
  // start of the next.
  EXPECT_EQ(d.translate_index_to_position(6), (std::pair<std::size_t, std::size_t>{1, 3}));
  EXPECT_EQ(d.translate_index_to_position(99), (std::pair<std::size_t, std::size_t>{2, 1}));
}

TEST(Document, NothingAroundTheCursorAtTheEnds) {
  // U'\0' stands for "no character", so callers can test the neighbour without first checking for
  // the ends of the text.
  EXPECT_EQ(doc(U"|ab").char_before_cursor(), U'\0');
  EXPECT_EQ(doc(U"ab|").current_char(), U'\0');
  EXPECT_TRUE(doc(U"ab|").is_cursor_at_the_end());
  EXPECT_EQ(doc(U"|ab").text_before_cursor(3), U"");
  EXPECT_EQ(doc(U"|").current_line(), U"");
  EXPECT_EQ(Document(Text("abc"), 99).cursor_position(), 3u);  // cursor clamped
}

TEST(Document, SelectionRangeOrdersItsEnds) {
  const Text t("one\ntwo\nthree");
  // Without a selection the range is empty and sits at the cursor. With one, the smaller end comes
  // first whichever side the anchor is on.
  EXPECT_EQ(Document(t, 5).selection_range(), (std::pair<Index, Index>{5, 5}));
  EXPECT_EQ(Document(t, 2, Selection{6}).selection_range(), (std::pair<Index, Index>{2, 6}));
  EXPECT_EQ(Document(t, 6, Selection{2}).selection_range(), (std::pair<Index, Index>{2, 6}));
  // A Lines selection widens to whole rows: anchor 1 and cursor 5 touch rows 0 and 1, so it runs
  // from 0 to 7, stopping before the line break that ends "two".
  EXPECT_EQ(Document(t, 5, Selection{1, SelectionType::Lines}).selection_range(),
            (std::pair<Index, Index>{0, 7}));
}

TEST(Document, WordBoundaries) {
  struct Case {
    std::u32string text;
    Index at;
    Index start;
    Index end;
  };
  // The index is a gap between characters: the start is searched to its left and the end to its
  // right. In "a.b", index 1 gives 0..1, the "a" before the full stop, and index 2 gives 2..3, the
  // "b" after it.
  const std::vector<Case> cases = {
      {U"foo_bar2 x", 4, 0, 8},          // letters, digits and '_' make one word
      {U"a.b", 1, 0, 1},                 // a full stop breaks words
      {U"a.b", 2, 2, 3},
      {U"h\u00e9llo w\u00f6rld", 3, 0, 5},  // accented letters
      {U"\u043f\u0440\u0438\u0432\u0435\u0442!", 2, 0, 6},  // Cyrillic
      {U"x\u0663\u0664 ", 3, 0, 3},       // Arabic-Indic digits
      {U"\u4e2d\u6587\U0001F600", 1, 0, 2},  // CJK letters; an emoji is no word character
      {U"ab\ncd", 2, 0, 2},              // runs stop at line breaks
      {U"", 0, 0, 0},
      // Words longer than the scan's chunks, in multi-byte characters, ending at the text's ends.
      {U"ab " + std::u32string(1000, U'\u00e9') + U" cd", 700, 3, 1003},
      {std::u32string(600, U'x'), 300, 0, 600},
      {std::u32string(256, U'y') + U"." + std::u32string(256, U'z'), 257, 257, 513},
  };
  for (const auto& c : cases) {
    // The cursor stays at 0 because both searches work from the index passed in, not from the
    // cursor.
    const Document d(Text::from_u32(c.text), 0);
    EXPECT_EQ(d.find_start_of_word(c.at), c.start) << to_utf8(c.text) << " @" << c.at;
    EXPECT_EQ(d.find_end_of_word(c.at), c.end) << to_utf8(c.text) << " @" << c.at;
  }
}

TEST(Chars, WordAndWhitespaceClasses) {
  // U+203F is connector punctuation, the Unicode category that '_' belongs to, so it joins words
  // as well.
  for (const char32_t c : {U'a', U'Z', U'7', U'_', U'\u00e9', U'\u0663', U'\u4e2d', U'\u203F'})
    EXPECT_TRUE(is_word_char(c)) << std::hex << static_cast<unsigned>(c);
  // U'\0' must not count as a word character, since it is also what a Document reports beyond
  // either end of the text.
  for (const char32_t c : {U'.', U'-', U' ', U'\n', U'\U0001F600', U'\0', U'\u00A0'})
    EXPECT_FALSE(is_word_char(c)) << std::hex << static_cast<unsigned>(c);
  for (const char32_t c : {U' ', U'\t', U'\n', U'\r', U'\f', U'\v', U'\u00A0', U'\u0085', U'\u2003',
                           U'\u2028', U'\u3000'})
    EXPECT_TRUE(is_whitespace(c)) << std::hex << static_cast<unsigned>(c);
  // U+200B has zero width and is a format character in Unicode, not a space, despite its name.
  for (const char32_t c : {U'a', U'_', U'\u200B', U'\0'})
    EXPECT_FALSE(is_whitespace(c)) << std::hex << static_cast<unsigned>(c);
  EXPECT_TRUE(is_letter(U'\u00e9'));
  EXPECT_FALSE(is_letter(U'_'));
  EXPECT_FALSE(is_letter(U'4'));
}

TEST(Document, MatchingBracket) {
  struct Case {
    std::u32string text;
    Index at;
    std::size_t max_distance;
    std::optional<Index> expected;
  };
  // The index must be on a bracket: an opening one searches forwards, a closing one backwards,
  // counting nested pairs of its own kind. In "(a(b)c)" the inner pair raises and lowers the
  // depth, so 0 pairs with 6. max_distance is the largest allowed difference of the two indices,
  // in both directions.
  const std::vector<Case> cases = {
      {U"(a(b)c)", 0, 100, 6},
      {U"(a(b)c)", 6, 100, 0},
      {U"(a(b)c)", 2, 100, 4},
      {U"[x(]", 0, 100, 3},          // other bracket kinds do not nest with it
      {U"{\n\n}", 0, 100, 3},
      {U"((a)", 0, 100, std::nullopt},   // unbalanced
      {U"(abcdef)", 0, 7, 7},        // the partner exactly max_distance away
      {U"(abcdef)", 0, 6, std::nullopt},
      {U"(abcdef)", 7, 6, std::nullopt},
      {U"a(b)", 0, 100, std::nullopt},   // not at a bracket
      {U"()", 2, 100, std::nullopt},     // at the end
  };
  for (const auto& c : cases) {
    const Document d(Text::from_u32(c.text), 0);
    EXPECT_EQ(d.find_matching_bracket(c.at, c.max_distance), c.expected)
        << to_utf8(c.text) << " @" << c.at << " max " << c.max_distance;
  }
}

}  // namespace
}  // namespace tui

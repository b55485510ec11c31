// Highlighting a long line a piece at a time, resumed from the points an earlier piece reported,
// gives the tokens of the whole line's highlighting there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/registry.h"

namespace syntax {
namespace {

std::u32string repeat(std::u32string_view s, int n) {
  std::u32string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// One token type per character, from `from` on.
std::vector<TokenType> per_character(const std::vector<Token>& tokens) {
  std::vector<TokenType> out;
  for (const Token& t : tokens) out.insert(out.end(), t.length, t.type);
  return out;
}

struct PieceCase {
  std::string language;
  std::u32string line;
};

class LinePieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(LinePieces, ResumedPiecesMatchTheWholeLine) {
  const auto language = Registry::instance().by_id(GetParam().language);
  ASSERT_TRUE(language);
  ASSERT_TRUE(language->resumes_inside_lines());
  const std::u32string& line = GetParam().line;
  LineState whole_state = language->initial_state();
  const std::vector<TokenType> whole = per_character(language->highlight_line(line, whole_state));
  ASSERT_EQ(whole.size(), line.size());

  // The whole line in one piece, collecting points, gives the same tokens and end state.
  const LinePiece first = language->highlight_piece(line, {0, language->initial_state()}, line.size(), 97);
  EXPECT_EQ(per_character(first.tokens), whole);
  ASSERT_TRUE(first.line_end_state);
  EXPECT_EQ(*first.line_end_state, whole_state);
  ASSERT_GT(first.points.size(), 10U);

  for (const LinePoint& point : first.points) {
    const std::size_t to = std::min(line.size(), point.position + 150);
    const LinePiece piece = language->highlight_piece(line, point, to, 97);
    ASSERT_GE(piece.end, to);
    const std::vector<TokenType> got = per_character(piece.tokens);
    ASSERT_EQ(got.size(), piece.end - point.position);
    const std::vector<TokenType> expected(whole.begin() + static_cast<std::ptrdiff_t>(point.position),
                                          whole.begin() + static_cast<std::ptrdiff_t>(piece.end));
    EXPECT_EQ(got, expected) << "resumed at " << point.position;
    if (piece.end == line.size()) {
      ASSERT_TRUE(piece.line_end_state);
      EXPECT_EQ(*piece.line_end_state, whole_state);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LinePieces,
    ::testing::Values(
        // A comment opened long before most points, closed near the end.
        PieceCase{"c", U"int a = 1; /* " + repeat(U"todo (word) \"q\" ", 200) + U"*/ int b = \"s\\n\"; // end"},
        // Strings with escapes, numbers and brackets, over and over.
        PieceCase{"c", repeat(U"f(\"a\\\"b\", 0x1f, 'c'); if (x) { y[2] = 3.5e2; } ", 80)},
        // A line comment to the end of the line, opened early.
        PieceCase{"c", U"x = 1; // " + repeat(U"/* not a block */ \"not a string ", 100)},
        // Minified script: regular expressions, template strings, nested calls.
        PieceCase{"js", repeat(U"function f(a,b){var c=/a+\\//g.test(a)?`t${b}`:'s';return c}", 60)}));

}  // namespace
}  // namespace syntax

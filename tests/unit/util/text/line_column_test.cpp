/*
 * Checks how a typed line and column are parsed, then how such a place becomes an index into a
 * text. Parsing refuses bad input outright, while the lookup accepts places outside the text and
 * clamps them.
 */
#include "util/text/line_column.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace plok {
namespace {

// The whole string must fit the form: signs, spaces, a dangling separator, zero and numbers too
// large to hold all give nullopt.
TEST(LineColumn, ParsesLineAndOptionalColumn) {
  struct Case {
    const char* text;
    std::optional<LineColumn> expected;
  } const cases[] = {
      {"12", LineColumn{12, std::nullopt}},
      {"12:5", LineColumn{12, 5}},
      {"12,5", LineColumn{12, 5}},
      {"1", LineColumn{1, std::nullopt}},
      {"", std::nullopt},
      {"0", std::nullopt},
      {"3:0", std::nullopt},
      {"-3", std::nullopt},
      {"+3", std::nullopt},
      {" 3", std::nullopt},
      {"3:", std::nullopt},
      {":3", std::nullopt},
      {"3:4:5", std::nullopt},
      {"3x", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_line_column(c.text), c.expected) << '"' << c.text << '"';
}

TEST(LineColumn, PlaceInTextIsClampedToTheText) {
  const tui::Text text("first\nsecond line\nlast");
  struct Case {
    LineColumn place;
    tui::Index expected;
  } const cases[] = {
      {{1, std::nullopt}, 0},
      {{2, std::nullopt}, 6},
      {{2, 3}, 8},
      {{2, 12}, 17},   // just past the last character: the line's end
      {{2, 500}, 17},  // far beyond: the line's end too
      {{3, 2}, 19},
      {{99, std::nullopt}, 18},  // beyond the last line: the last line
      {{99, 3}, 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(index_of(text, c.place), c.expected) << c.place.line << ":" << c.place.column.value_or(0);
  }
  EXPECT_EQ(index_of(tui::Text(), {7, 7}), 0u);
}

}  // namespace
}  // namespace plok

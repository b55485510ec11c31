/*
 * Checks the two pure steps behind a save: tidying the text and turning a row and column into an
 * offset. Tidying strips trailing whitespace from lines that git does not already hold, and ends
 * the text with a line break if its last line is such a line and the result is not empty. Neither
 * step needs a screen or a file.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "handlers/keys_save_tidy.h"

namespace plok {
namespace {

struct TidyCase {
  const char* name;
  std::string text;
  bool untracked;
  // Counted from 0, so {2} means the third line; the untracked cases leave it empty.
  std::set<std::size_t> changed_lines;
  std::string expected;
};

TEST(SaveTidy, StripsOnlyLinesNotAlreadyInGitAndEndsWithLineBreak) {
  const TidyCase cases[] = {
      {"untracked: every line, final break added", "a  \nb\t\nc ", true, {}, "a\nb\nc\n"},
      {"interior blanks stay", "a  b \t", true, {}, "a  b\n"},
      {"tracked, only line 3 changed", "a \nb \nc \nd", false, {2}, "a \nb \nc\nd"},
      {"tracked, unchanged last line keeps no break", "a \nb", false, {0}, "a\nb"},
      {"tracked, changed last line gets a break", "a\nb ", false, {1}, "a\nb\n"},
      {"tracked, nothing changed", "a \nb ", false, {}, "a \nb "},
      {"empty text stays empty", "", true, {}, ""},
      {"blank-only new line becomes empty", "x\n   \ny\n", false, {1}, "x\n\ny\n"},
      {"carriage return before the break", "a\r\nb\r", true, {}, "a\nb\n"},
      {"unicode whitespace", "a\u00a0\u3000\f\nb", true, {}, "a\nb\n"},
      {"final break already there", "a \n", true, {}, "a\n"},
      {"only whitespace becomes empty, no break", " \t ", true, {}, ""},
      {"marker past the end is harmless", "a ", false, {7}, "a "},
  };
  for (const auto& c : cases) {
    std::map<std::size_t, std::string> status;
    for (const auto line : c.changed_lines) status[line] = "<modified>~</modified>";
    // Holds a pointer to the map, which must therefore outlive the call.
    const GitLineState git{c.untracked, &status};
    EXPECT_EQ(tidy_text_for_save(tui::Text(c.text), git).to_utf8(), c.expected) << c.name;
  }
}

TEST(SaveTidy, CursorRowAndColumnAreClampedToTheText) {
  const tui::Text text("ab\ncdef\n");
  struct Case { std::size_t row, col; tui::Index expected; };
  // Offsets count line breaks: row 1 starts at 3, so its column 4 is offset 7. Anything past the
  // text stops at 8, its length.
  const Case cases[] = {
      {0, 1, 1},   // inside a line
      {0, 9, 2},   // past the line's end
      {1, 4, 7},   // at the end of a line
      {2, 0, 8},   // the empty last line
      {5, 3, 8},   // past the last line
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cursor_at_row_col(text, c.row, c.col), c.expected) << c.row << "," << c.col;
  }
}

}  // namespace
}  // namespace plok

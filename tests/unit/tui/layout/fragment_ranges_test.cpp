// Styling ranges of a fragment list without one fragment per character, and the rows of a long
// wrapped line worked out piecemeal: both against the plain character-by-character result.
#include <gtest/gtest.h>

#include <random>

#include "tui/layout/fragment_utils.h"
#include "tui/layout/long_line_rows.h"

namespace tui {
namespace {

// The style of every character, one string each.
std::vector<std::string> styles_of(const Fragments& fragments) {
  std::vector<std::string> out;
  for (const auto& f : fragments) out.insert(out.end(), f.text.size(), f.style);
  return out;
}

TEST(AddStyles, EachCharacterGetsTheStylesOfItsRangesInTheirOrder) {
  struct Case {
    const char* name;
    Fragments fragments;
    std::vector<StyleRange> ranges;
  };
  const Fragments three{{"a", U"abcd", {}}, {"", U"", {}}, {"b", U"efg", {}}, {"c", U"hijkl", {}}};
  const std::vector<Case> cases{
      {"inside one fragment", three, {{1, 3, "x"}}},
      {"across fragment borders", three, {{2, 9, "x"}}},
      {"overlapping, later range first", three, {{5, 8, "later"}, {2, 6, "earlier"}}},
      {"the same range twice", three, {{0, 12, "x"}, {0, 12, "x"}}},
      {"empty and reversed ranges", three, {{3, 3, "x"}, {6, 4, "y"}}},
      {"past the end", three, {{10, 40, "x"}}},
      {"touching ranges", three, {{0, 4, "x"}, {4, 7, "y"}, {7, 12, "z"}}},
      {"no ranges", three, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected = styles_of(c.fragments);
    for (const StyleRange& r : c.ranges) {
      for (std::size_t i = r.from; i < r.to && i < expected.size(); ++i) expected[i] += " " + std::string(r.style);
    }
    const Fragments got = with_styles(c.fragments, c.ranges);
    EXPECT_EQ(fragments_text(got), fragments_text(c.fragments)) << c.name;
    EXPECT_EQ(styles_of(got), expected) << c.name;
    // Cut only where a range starts or ends.
    EXPECT_LE(got.size(), c.fragments.size() + 2 * c.ranges.size()) << c.name;
  }
}

TEST(ReplaceCharacters, AcrossFragments) {
  Fragments f{{"a", U"abcd", {}}, {"b", U"efg", {}}};
  replace_characters(f, 2, 5, U'.');
  EXPECT_EQ(fragments_text(f), U"ab...fg");
  EXPECT_EQ(f.size(), 2U);
}

// Per-character widths of a line with some wide, zero-width and tab-like characters.
std::vector<int> random_widths(std::mt19937& random, std::size_t n) {
  std::vector<int> w(n, 1);
  std::uniform_int_distribution<int> pick(0, 39);
  for (auto& cell : w) {
    const int p = pick(random);
    if (p == 0) cell = 2;
    if (p == 1) cell = 0;
    if (p == 2) cell = 7;
  }
  return w;
}

LineWidths line_widths(const std::vector<int>& w) {
  LineWidths widths(w.size());
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (w[i] != 1) widths.add_odd(i, w[i]);
  }
  return widths;
}

// Row ends the plain way: a character goes on the row while it fits, and every row takes one.
std::vector<std::size_t> plain_row_ends(const std::vector<int>& w, int first_room, int next_room) {
  std::vector<std::size_t> ends;
  std::size_t i = 0;
  do {
    const std::size_t start = i;
    const int room = ends.empty() ? first_room : next_room;
    int used = 0;
    while (i < w.size() && (used + w[i] <= room || i == start)) used += w[i++];
    ends.push_back(i);
  } while (i < w.size());
  return ends;
}

std::vector<std::size_t> all_ends(LongLineRows& rows) {
  std::vector<std::size_t> ends;
  for (std::size_t r = 0; rows.has(r); ++r) ends.push_back(rows.end(r));
  return ends;
}

TEST(LongLineRows, MatchThePlainWrapAfterEditsAndPartialQuestions) {
  std::mt19937 random(20261216);
  for (int round = 0; round < 40; ++round) {
    std::vector<int> w = random_widths(random, 50 + random() % 400);
    const int first_room = 1 + static_cast<int>(random() % 30);
    const int next_room = 1 + static_cast<int>(random() % 30);
    LongLineRows rows;
    rows.update(line_widths(w), first_room, next_room);
    // Ask for a row part-way first, then for the character far on.
    const auto expected = plain_row_ends(w, first_room, next_room);
    ASSERT_EQ(rows.end(std::min<std::size_t>(3, expected.size() - 1)), expected[std::min<std::size_t>(3, expected.size() - 1)]);
    const std::size_t x = random() % w.size();
    const std::size_t row = rows.row_of(x);
    ASSERT_TRUE(rows.start(row) <= x && x < rows.end(row)) << "round " << round;
    ASSERT_EQ(all_ends(rows), expected) << "round " << round;
    ASSERT_EQ(rows.count(), expected.size());
    // Edits: insert, delete and change widths somewhere, keeping what was worked out before.
    for (int edit = 0; edit < 5; ++edit) {
      const std::size_t at = random() % (w.size() + 1);
      switch (random() % 3) {
        case 0: {
          const auto more = random_widths(random, 1 + random() % 40);
          w.insert(w.begin() + static_cast<std::ptrdiff_t>(at), more.begin(), more.end());
          break;
        }
        case 1:
          w.erase(w.begin() + static_cast<std::ptrdiff_t>(at), w.begin() + static_cast<std::ptrdiff_t>(std::min(w.size(), at + 1 + random() % 30)));
          break;
        default:
          if (at < w.size()) w[at] = w[at] == 1 ? 2 : 1;
      }
      rows.update(line_widths(w), first_room, next_room);
      ASSERT_EQ(all_ends(rows), plain_row_ends(w, first_room, next_room)) << "round " << round << ", edit " << edit;
    }
    // Another width starts over.
    rows.update(line_widths(w), first_room + 3, next_room);
    ASSERT_EQ(all_ends(rows), plain_row_ends(w, first_room + 3, next_room));
  }
}

TEST(LongLineRows, LastRowFullAndEmptyLine) {
  LongLineRows rows;
  rows.update(line_widths(std::vector<int>(20, 1)), 10, 10);
  EXPECT_EQ(rows.count(), 2U);
  EXPECT_TRUE(rows.last_row_full());
  rows.update(line_widths(std::vector<int>(19, 1)), 10, 10);
  EXPECT_FALSE(rows.last_row_full());
  EXPECT_EQ(rows.row_of(100), 1U);
  rows.update(LineWidths(0), 10, 10);
  EXPECT_EQ(rows.count(), 1U);
  EXPECT_EQ(rows.end(0), 0U);
}

}  // namespace
}  // namespace tui

#include "tui/term/screen.h"

#include <gtest/gtest.h>

namespace tui {
namespace {

// The row as text, with '.' for the right half of a wide character.
std::string row(const Screen& s, int y) {
  std::string out;
  for (int x = 0; x < s.width(); ++x) out += s.at(x, y).width == 0 ? "." : s.at(x, y).grapheme;
  return out;
}

TEST(CharWidth, CoversNarrowWideCombiningAndEmoji) {
  const std::pair<char32_t, int> cases[] = {
      {U'a', 1},     {U'é', 1},     {U'中', 2},     {U'ｱ', 1},  {U'Ａ', 2},
      {0x0301, 0},   {0x200B, 0},   {0x1F600, 2},   {0x1F680, 2}, {U'\t', 1},
      {0x2614, 2},   {0x1F321, 1},
      {U'─', 1},     {U'►', 1},     {0xAC00, 2},
  };
  for (const auto& [c, width] : cases) EXPECT_EQ(char_width(c), width) << std::hex << static_cast<unsigned>(c);
}

TEST(Screen, PutWritesAndReturnsNextColumn) {
  Screen s(8, 2);
  const CellStyle bold{.bold = true};
  EXPECT_EQ(s.put(1, 0, U"ab中c", bold), 6);
  EXPECT_EQ(row(s, 0), " ab中.c  ");
  EXPECT_EQ(s.at(3, 0).width, 2);
  EXPECT_TRUE(s.at(4, 0).style.bold);
  EXPECT_EQ(row(s, 1), "        ");
}

TEST(Screen, CombiningMarksJoinThePreviousCell) {
  Screen s(6, 1);
  s.put(0, 0, U"e\u0301x", {});
  EXPECT_EQ(s.at(0, 0).grapheme, "e\xCC\x81");
  EXPECT_EQ(s.at(1, 0).grapheme, "x");
  // A mark at the start of a later piece joins the cell before it, even a wide one.
  s.put(2, 0, U"中", {});
  s.put(4, 0, U"\u0301", {});
  EXPECT_EQ(s.at(2, 0).grapheme, "中\xCC\x81");
  EXPECT_EQ(s.at(4, 0).grapheme, " ");
}

TEST(Screen, AStackOfMarksKeepsWholeCodePointsUpToTheCellsRoom) {
  Screen s(3, 1);
  // 'a' and twenty two-byte marks: the cell keeps the base and as many whole marks as fit.
  s.put(0, 0, U"a" + std::u32string(20, U'\u0301') + U"b", {});
  std::string expected = "a";
  while (expected.size() + 2 <= Grapheme::CAPACITY) expected += "\xCC\x81";
  EXPECT_EQ(s.at(0, 0).grapheme, expected);
  EXPECT_EQ(s.at(1, 0).grapheme, "b");
  // A three-byte mark that no longer fits whole is left out rather than cut.
  Grapheme g("a");
  for (int i = 0; i < 10; ++i) g += U'\u20DD';
  EXPECT_EQ(g.size(), 1 + 3 * ((Grapheme::CAPACITY - 1) / 3));
}

TEST(Screen, RowsCompareByTheirCells) {
  Screen a(4, 2), b(4, 2);
  a.put(0, 1, U"x", {});
  EXPECT_TRUE(a.same_row(b, 0));
  EXPECT_FALSE(a.same_row(b, 1));
  b.put(0, 1, U"x", CellStyle{.bold = true});
  EXPECT_FALSE(a.same_row(b, 1));  // same character, other style
  a.put(0, 1, U"x", CellStyle{.bold = true});
  EXPECT_TRUE(a.same_row(b, 1));
  a.clear();
  EXPECT_TRUE(a.same_row(Screen(4, 2), 1));
}

TEST(Screen, ClipsAtTheLimitAndBlanksAWideCharacterThatDoesNotFit) {
  Screen s(5, 1);
  EXPECT_EQ(s.put(0, 0, U"abc中d", {}, 4), 4);
  EXPECT_EQ(row(s, 0), "abc  ");
  EXPECT_EQ(s.put(3, 0, U"xyz", {}), 5);
  EXPECT_EQ(row(s, 0), "abcxy");
  Screen t(3, 1);
  t.put(-1, 0, U"中b", {});  // cut at the left edge
  EXPECT_EQ(row(t, 0), " b ");
  t.put(0, 5, U"x", {});   // off screen: nothing happens
  EXPECT_EQ(row(t, 0), " b ");
}

TEST(Screen, OverwritingHalfAWideCharacterBlanksTheOtherHalf) {
  Screen s(4, 1);
  s.put(0, 0, U"中文", {});
  s.put(1, 0, U"x", {});  // right half of 中
  EXPECT_EQ(row(s, 0), " x文.");
  s.put(2, 0, U"y", {});  // left half of 文
  EXPECT_EQ(row(s, 0), " xy ");
  s.put(0, 0, U"中", {});
  s.put(1, 0, U"文", {});  // straddles: both neighbours lose their halves
  EXPECT_EQ(row(s, 0), " 文. ");
}

TEST(Screen, FillBlanksAClippedRectangle) {
  Screen s(4, 3);
  s.put(0, 1, U"中ab", {});
  const CellStyle blue{.bg = 4};
  s.fill(1, 1, 10, 10, blue);
  EXPECT_EQ(row(s, 1), "    ");
  EXPECT_EQ(s.at(0, 1).width, 1);
  EXPECT_EQ(s.at(0, 1).style.bg, -1);
  EXPECT_EQ(s.at(3, 2).style.bg, 4);
}

}  // namespace
}  // namespace tui

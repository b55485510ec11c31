#include "tui/style/print_fragments.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tui {
namespace {

const MergedStyle& sample_style() {
  static const MergedStyle style({Style{
      {"red", "#f00 bold"},
      {"blue-back", "bg:#00f"},
  }});
  return style;
}

std::string print(const Fragments& fragments, bool use_colour) {
  std::ostringstream out;
  print_fragments(fragments, sample_style(), out, use_colour);
  return out.str();
}

const std::string RED = "\x1b[0;1;38;5;196m";
const std::string BLUE_BACK = "\x1b[0;48;5;21m";
const std::string RESET = "\x1b[0m";

TEST(PrintFragments, PlainWritesBareUtf8Text) {
  const Fragments fragments = {{"class:red", U"ab", {}}, {"", U"é€\n", {}}, {"bold", U"😀", {}}};
  EXPECT_EQ(print(fragments, false), "abé€\n😀");
}

TEST(PrintFragments, ColourWritesSgrOnlyWhenTheLookChanges) {
  const std::vector<std::pair<Fragments, std::string>> cases = {
      {{}, ""},
      {{{"", U"plain", {}}}, "plain"},
      {{{"class:red", U"x", {}}}, RED + "x" + RESET},
      {{{"", U"a", {}}, {"class:red", U"b", {}}, {"#f00 bold", U"c", {}}, {"", U"d", {}}},
       "a" + RED + "bc" + RESET + "d"},
      // Empty fragments do not switch the look.
      {{{"class:red", U"", {}}, {"", U"a", {}}}, "a"},
      {{{"class:red", U"a", {}}, {"class:blue-back", U"b", {}}}, RED + "a" + BLUE_BACK + "b" + RESET},
      // A background is switched off before a line end and taken up again after it.
      {{{"class:blue-back", U"a\n\nb\n", {}}},
       BLUE_BACK + "a" + RESET + "\n\n" + BLUE_BACK + "b" + RESET + "\n"},
      // A foreground carries over line ends.
      {{{"class:red", U"a\nb", {}}}, RED + "a\nb" + RESET},
  };
  for (const auto& [fragments, expected] : cases) {
    EXPECT_EQ(print(fragments, true), expected);
  }
}

TEST(PrintFragments, LongOutputArrivesWhole) {
  Fragments fragments;
  std::string expected;
  for (int i = 0; i < 50000; ++i) {
    const bool red = i % 3 == 0;
    fragments.push_back({red ? "class:red" : "", U"é-\n", {}});
    expected += red ? RED + "é-\n" + RESET : "é-\n";
  }
  EXPECT_EQ(print(fragments, true), expected);
  const Fragments one_big = {{"", std::u32string(300000, U'€'), {}}};
  std::string euros;
  for (int i = 0; i < 300000; ++i) euros += "€";
  EXPECT_EQ(print(one_big, false), euros);
  // A token bigger than the output block goes out in slices, whole and in its colour.
  const Fragments one_big_red = {{"class:red", std::u32string(300000, U'€'), {}}};
  EXPECT_EQ(print(one_big_red, true), RED + euros + RESET);
}

}  // namespace
}  // namespace tui

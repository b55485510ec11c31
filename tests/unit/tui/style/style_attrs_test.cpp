/*
 * Checks the three steps from style text to cell attributes: parse_colour turns a colour word into
 * a palette index, parse_style_string splits a style string into ordered items, and StyleAttrs
 * layers one set of attributes over another before to_cell_style fixes the final look.
 */
#include "tui/style/style_attrs.h"

#include <gtest/gtest.h>

namespace tui {
namespace {

TEST(ParseColour, MapsToPaletteEntries) {
  // Hex colours land on entries of the 256-colour palette. #5f87af is cube steps 1, 2 and 3, so 16
  // + 36 + 12 + 3 = 67; #ccc is 204 per channel, closer to grey 252 at 208 than to the cube level
  // 215. The default colour is -1, and text that is no colour gives nullopt.
  const std::vector<std::pair<std::string, std::optional<std::int16_t>>> cases = {
      {"#000", 16},       {"#fff", 231},      {"#FFFFFF", 231},    {"#ff0000", 196},
      {"#5f87af", 67},    {"#808080", 244},   {"#ccc", 252},       {"#333", 236},
      {"ansiblack", 0},   {"ansired", 1},     {"ansibrightred", 9}, {"ansiwhite", 15},
      {"default", -1},    {"#12", std::nullopt}, {"#1234", std::nullopt},
      {"#gggggg", std::nullopt}, {"ff0000", std::nullopt}, {"red", std::nullopt},
      {"#", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parse_colour(text), expected) << text;
  }
}

TEST(ParseStyleString, CombinesNeighbouringInlineItems) {
  const auto items = parse_style_string("  bold noitalic #f00\tbg:#00f underline nostrike ");
  ASSERT_EQ(items.size(), 1u);
  StyleAttrs expected;
  expected.bold = true;
  expected.italic = false;
  expected.fg = 196;
  expected.bg = 21;
  expected.underline = true;
  expected.strike = false;
  EXPECT_EQ(std::get<StyleAttrs>(items[0]), expected);
}

TEST(ParseStyleString, KeepsItemOrderAndSkipsUnknownWords) {
  // A class or noinherit item ends a run of inline words, hence five items. Class names come out
  // in lower case, and the unknown word leaves no item.
  const auto items = parse_style_string("class:a,B #fff nonsense class:c noinherit fg:ansiblue");
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(std::get<ClassItem>(items[0]).names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(std::get<StyleAttrs>(items[1]).fg, 231);
  EXPECT_EQ(std::get<ClassItem>(items[2]).names, std::vector<std::string>{"c"});
  EXPECT_TRUE(std::holds_alternative<NoInheritItem>(items[3]));
  EXPECT_EQ(std::get<StyleAttrs>(items[4]).fg, 4);
}

TEST(ParseStyleString, EveryFlagHasAnOffForm) {
  const auto look = [](const std::string& style_string) {
    // Any count but one gives the empty look, so an unrecognised flag fails the first check below
    // instead of reading a missing item.
    const auto items = parse_style_string(style_string);
    return items.size() == 1 ? std::get<StyleAttrs>(items[0]).to_cell_style() : CellStyle{};
  };
  for (const std::string flag :
       {"bold", "italic", "underline", "blink", "reverse", "hidden", "strike"}) {
    EXPECT_NE(look(flag), CellStyle{}) << flag;
    EXPECT_EQ(look(flag + " no" + flag), CellStyle{}) << flag;
    EXPECT_EQ(look("no" + flag + " " + flag), look(flag)) << flag;
  }
}

TEST(ParseStyleString, EmptyAndDegenerateItems) {
  EXPECT_TRUE(parse_style_string("").empty());
  EXPECT_TRUE(parse_style_string("   ").empty());
  EXPECT_TRUE(parse_style_string("class: bg: #").empty());
}

TEST(StyleAttrs, ApplyOverridesOnlyWhatIsSet) {
  StyleAttrs base;
  base.fg = 10;
  base.bg = 20;
  base.italic = true;
  StyleAttrs over;
  // Here -1 is a value that has been set, so it replaces 20, whereas the unset fg of over leaves
  // 10 in place.
  over.bg = -1;
  over.bold = true;
  base.apply(over);
  EXPECT_EQ(base.to_cell_style(), (CellStyle{.fg = 10, .bg = -1, .bold = true, .italic = true}));
}

}  // namespace
}  // namespace tui

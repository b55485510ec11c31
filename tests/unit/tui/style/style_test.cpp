/*
 * Checks how MergedStyle turns a style string into a CellStyle when several tables of rules are
 * merged. Most tests resolve against sample_style, whose second table corrects the first, and
 * compare whole CellStyle values, so an attribute that leaks in from another rule fails as well.
 * The remaining tests use tiny or empty tables, or flood the cache with distinct strings.
 */
#include "tui/style/style.h"

#include <gtest/gtest.h>

namespace tui {

// GoogleTest finds this through argument-dependent lookup, so it has to stand in the namespace of
// CellStyle and not in the unnamed one below. Failed comparisons then print readable attributes.
void PrintTo(const CellStyle& s, std::ostream* out) {
  *out << "{fg " << s.fg << " bg " << s.bg << (s.bold ? " bold" : "") << (s.italic ? " italic" : "")
       << (s.underline ? " underline" : "") << (s.blink ? " blink" : "")
       << (s.reverse ? " reverse" : "") << (s.hidden ? " hidden" : "") << (s.strike ? " strike" : "")
       << "}";
}

namespace {

// Throws on text that is no colour, so a typing error in an expected value fails the test instead
// of comparing against an empty optional.
std::int16_t colour(std::string_view hex) { return parse_colour(hex).value(); }

// Two tables in the shape the editor uses: a base scheme, then a table of fixes over it.
MergedStyle sample_style() {
  const Style base({
      {"", "#ccc bg:#333"},
      {"token", "#f8f8f2"},
      {"token.comment", "#75715e italic"},
      {"search", "#222 bg:#ff2"},
      {"search.current", "bg:#f92"},
      {"menu-bar.selected-item", "#fff bg:#666"},
      {"menu menu-bar.selected-item", "#fff bg:#333"},
      {"menu", "#fff bg:#666"},
      {"dialog frame.label", "#fff bold"},
  });
  // These rules win only for what they set: search keeps its base colours and gains the underline.
  // The noinherit in plain discards even the default rule's colours, so class:search class:plain
  // ends as bold alone.
  const Style fixes({
      {"token.comment", "#999 noitalic"},
      {"token.comment.preproc", "#ca2"},
      {"search", "underline"},
      {"plain", "noinherit bold"},
  });
  // The order matters: with fixes first, token.comment would end as #75715e italic instead of
  // #999.
  return MergedStyle({base, fixes});
}

struct ResolveCase {
  std::string style_string;
  CellStyle expected;
};

TEST(MergedStyle, ResolvesStyleStrings) {
  const auto ccc = colour("#ccc"), c333 = colour("#333"), fff = colour("#fff");
  const CellStyle search{.fg = colour("#222"), .bg = colour("#ff2"), .underline = true};
  // Tracing class:token.comment.preproc: the default rule gives #ccc on #333, token sets #f8f8f2,
  // token.comment sets #75715e italic and then #999 noitalic, and the full name sets #ca2. What is
  // left is #ca2 on #333, not italic. For two-class keys, dialog.body counts as dialog too, and
  // the order of the two classes makes no difference.
  const std::vector<ResolveCase> cases = {
      // The default rule alone.
      {"", {.fg = ccc, .bg = c333}},
      {"class:unknown", {.fg = ccc, .bg = c333}},
      // Dotted classes: leading parts first; the later table wins attribute by attribute.
      {"class:token", {.fg = colour("#f8f8f2"), .bg = c333}},
      {"class:token.comment", {.fg = colour("#999"), .bg = c333, .italic = false}},
      {"class:token.comment.preproc", {.fg = colour("#ca2"), .bg = c333}},
      {"class:Token.Comment", {.fg = colour("#999"), .bg = c333}},
      {"class:search", search},
      {"class:search.current", {.fg = colour("#222"), .bg = colour("#f92"), .underline = true}},
      // A later class overrides what it sets and keeps the rest.
      {"class:token.comment class:search", search},
      {"class:token,search", search},
      {"class:search class:token", {.fg = colour("#f8f8f2"), .bg = colour("#ff2"), .underline = true}},
      // Two-class keys apply only while both classes are in force.
      {"class:menu-bar.selected-item", {.fg = fff, .bg = colour("#666")}},
      {"class:menu class:menu-bar.selected-item", {.fg = fff, .bg = c333}},
      {"class:frame.label", {.fg = ccc, .bg = c333}},
      {"class:dialog class:frame.label", {.fg = fff, .bg = c333, .bold = true}},
      {"class:dialog.body class:frame.label", {.fg = fff, .bg = c333, .bold = true}},
      {"class:frame.label class:dialog", {.fg = fff, .bg = c333, .bold = true}},
      // Inline items apply where they stand.
      {"class:search bg:#00f", {.fg = colour("#222"), .bg = 21, .underline = true}},
      {"bg:#00f class:search", search},
      {"class:token.comment italic", {.fg = colour("#999"), .bg = c333, .italic = true}},
      {"#f00 bg:default", {.fg = 196, .bg = -1}},
      // noinherit drops everything before it, in a rule or inline.
      {"class:search class:plain", {.bold = true}},
      {"class:search noinherit reverse", {.reverse = true}},
  };
  const MergedStyle style = sample_style();
  for (const auto& [style_string, expected] : cases) {
    EXPECT_EQ(style.resolve(style_string), expected) << '"' << style_string << '"';
    // The second call is served by the cache.
    EXPECT_EQ(style.resolve(style_string), expected) << '"' << style_string << "\" (cached)";
    // Goes through resolve_attrs as well, so both entry points have to agree on every case.
    EXPECT_EQ(style.resolve_attrs(style_string).to_cell_style(), expected) << style_string;
  }
}

TEST(MergedStyle, LaterTableOverridesOnlyWhatItSets) {
  // The second table turns bold off and replaces colour 196 with 21; it says nothing of underline,
  // which therefore survives.
  const MergedStyle style({Style{{"a", "#f00 bold underline"}}, Style{{"a", "nobold #00f"}}});
  EXPECT_EQ(style.resolve("class:a"), (CellStyle{.fg = 21, .underline = true}));
}

TEST(MergedStyle, EmptyStyleResolvesToTerminalDefaults) {
  // With no tables there is no default rule either, so only the inline bold shows.
  EXPECT_EQ(MergedStyle().resolve("class:x bold"), CellStyle{.bold = true});
  EXPECT_EQ(MergedStyle({Style(), Style()}).resolve(""), CellStyle{});
}

TEST(MergedStyle, StaysCorrectWhenManyDistinctStringsFillTheCache) {
  const MergedStyle style = sample_style();
  const CellStyle search = style.resolve("class:search");
  for (int i = 0; i < 10000; ++i) {
    // No rule names these numbered classes, so each string is a new cache key with the same look
    // as class:search. A wrong or stale entry would show up as a different look.
    const std::string style_string = "class:search class:c" + std::to_string(i);
    ASSERT_EQ(style.resolve(style_string), search) << style_string;
  }
  // Asked again after the flood, so the answer has to be right whether it is still cached or
  // worked out anew.
  EXPECT_EQ(style.resolve("class:search"), search);
  EXPECT_EQ(style.resolve("class:token.comment.preproc").fg, colour("#ca2"));
}

}  // namespace
}  // namespace tui

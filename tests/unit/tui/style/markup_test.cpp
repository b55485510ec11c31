/*
 * Runs parse_markup over a table of inputs, from nested tags to broken ones, and compares the
 * fragments it returns. The pieces helper keeps only style and text, so the results compare as
 * plain pairs.
 */
#include "tui/style/markup.h"

#include <gtest/gtest.h>

namespace tui {
namespace {

using Piece = std::pair<std::string, std::u32string>;

std::vector<Piece> pieces(const Fragments& fragments) {
  std::vector<Piece> result;
  for (const auto& fragment : fragments) result.emplace_back(fragment.style, fragment.text);
  return result;
}

TEST(ParseMarkup, Cases) {
  // Nested tags add their classes outermost first, and a closed tag drops its own. Neighbours with
  // equal style join, so two a elements in a row give one piece, and empty elements give none. The
  // reference 55296 is 0xD800, a surrogate and not a character, so it stays literal.
  const std::vector<std::pair<std::string, std::vector<Piece>>> cases = {
      {"", {}},
      {"plain", {{"", U"plain"}}},
      {"<git-added>█</git-added> ", {{"class:git-added", U"█"}, {"", U" "}}},
      {"a<x>b<y.z>c</y.z>d</x>e",
       {{"", U"a"}, {"class:x", U"b"}, {"class:x class:y.z", U"c"}, {"class:x", U"d"}, {"", U"e"}}},
      {"<a></a><b>x</b>", {{"class:b", U"x"}}},
      {"<a>x</a><a>y</a>", {{"class:a", U"xy"}}},
      // Entities, named and numeric.
      {"&lt;b&gt; &amp; &quot;q&quot; &apos;", {{"", U"<b> & \"q\" '"}}},
      {"&#65;&#x42;&#X43;", {{"", U"ABC"}}},
      {"<a>&lt;</a>", {{"class:a", U"<"}}},
      // Not markup: kept as literal text.
      {"a < b > c", {{"", U"a < b > c"}}},
      {"<unclosed", {{"", U"<unclosed"}}},
      {"<>x</>", {{"", U"<>x</>"}}},
      {"</x>y", {{"", U"</x>y"}}},
      {"<a>x</b>", {{"class:a", U"x</b>"}}},
      {"<a>open to the end", {{"class:a", U"open to the end"}}},
      {"&bogus; & &amp &#xZZ; &#55296; &#;", {{"", U"&bogus; & &amp &#xZZ; &#55296; &#;"}}},
      // Malformed UTF-8 becomes the replacement character.
      {"a\xff" "b", {{"", U"a\uFFFDb"}}},
  };
  for (const auto& [markup, expected] : cases) {
    EXPECT_EQ(pieces(parse_markup(markup)), expected) << markup;
  }
}

}  // namespace
}  // namespace tui

// The shared ends of two versions of a text, found through the trees, against a plain
// comparison of the characters.
#include "tui/widgets/text_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace tui {
namespace {

std::size_t plain_common_suffix(const std::u32string& a, const std::u32string& b) {
  const auto diff = std::mismatch(a.rbegin(), a.rend(), b.rbegin(), b.rend());
  return static_cast<std::size_t>(diff.first - a.rbegin());
}

TEST(TextDiff, CommonSuffixAfterEditsMatchesAPlainComparison) {
  const std::size_t old_leaf = Text::max_leaf_bytes();
  Text::set_max_leaf_bytes(64);  // many chunks, so shared stretches are skipped by storage
  std::u32string plain;
  for (int i = 0; plain.size() < 40000; ++i) plain += U"line " + to_u32(std::to_string(i)) + U" ü\n";
  const Text base = Text::from_u32(plain);
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    const std::size_t at = random() % base.size();
    const std::size_t erase = random() % 3 == 0 ? random() % 9000 : random() % 3;
    const std::u32string insert = round % 4 == 0 ? U"" : U"x\n";
    const Text edited = base.erase(at, erase).insert(at, insert);
    const std::u32string a = base.to_u32();
    const std::u32string b = edited.to_u32();
    const std::size_t expected = plain_common_suffix(a, b);
    EXPECT_EQ(common_suffix_length(base, edited, Text::npos), expected) << "edit at " << at;
    EXPECT_EQ(common_suffix_length(base, edited, 100), std::min<std::size_t>(expected, 100));
    // Within the part after the first difference, as callers ask it.
    const Index start = first_difference(base, edited, 0, Text::npos);
    const std::size_t limit = std::min(base.size(), edited.size()) - start;
    EXPECT_EQ(common_suffix_length(base, edited, limit), std::min(expected, limit));
  }
  EXPECT_EQ(common_suffix_length(base, base, Text::npos), base.size());
  EXPECT_EQ(common_suffix_length(Text("abc"), Text("xbc"), Text::npos), 2u);
  EXPECT_EQ(common_suffix_length(Text(""), Text("abc"), Text::npos), 0u);
  Text::set_max_leaf_bytes(old_leaf);
}

}  // namespace
}  // namespace tui

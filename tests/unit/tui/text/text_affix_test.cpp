// The common start and end of two texts, against a plain comparison, on deep trees of tiny
// leaves that share some subtrees and not others.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "small_leaves.h"
#include "tui/text/text.h"

namespace {

using tui::Text;

std::size_t naive_prefix(const std::u32string& a, const std::u32string& b) {
  std::size_t k = 0;
  while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
  return k;
}

std::size_t naive_suffix(const std::u32string& a, const std::u32string& b) {
  std::size_t k = 0;
  while (k < a.size() && k < b.size() && a[a.size() - 1 - k] == b[b.size() - 1 - k]) ++k;
  return k;
}

class TextAffix : public SmallLeaves {};

TEST_F(TextAffix, AgreesWithAPlainComparisonAfterEdits) {
  std::mt19937 rng(7);
  // Multi-byte characters that share lead or continuation bytes, so a difference can fall
  // inside a code point.
  const std::u32string alphabet = U"ab\u00e9\u00e8\u4e00\u4e01\U0001F600";
  const auto random_string = [&](std::size_t n) {
    std::u32string s;
    for (std::size_t i = 0; i < n; ++i) s += alphabet[rng() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 300; ++round) {
    const std::u32string original = random_string(rng() % 200);
    const Text a = Text::from_u32(original);
    std::u32string edited = original;
    Text b = a;
    for (int edit = 0; edit < 1 + static_cast<int>(rng() % 3); ++edit) {
      const std::size_t at = edited.empty() ? 0 : rng() % (edited.size() + 1);
      const std::size_t removed = std::min<std::size_t>(rng() % 4, edited.size() - at);
      const std::u32string inserted = random_string(rng() % 4);
      edited = edited.substr(0, at) + inserted + edited.substr(at + removed);
      b = b.erase(at, removed).insert(at, inserted);
    }
    // Built afresh, the same content shares no subtree at all.
    const Text fresh = Text::from_u32(edited);
    for (const Text* other : {static_cast<const Text*>(&b), &fresh}) {
      ASSERT_EQ(a.common_prefix_length(*other), naive_prefix(original, edited)) << "round " << round;
      ASSERT_EQ(a.common_suffix_length(*other), naive_suffix(original, edited)) << "round " << round;
      ASSERT_EQ(other->common_suffix_length(a), naive_suffix(edited, original)) << "round " << round;
    }
  }
}

TEST_F(TextAffix, EmptyAndIdenticalTexts) {
  const Text text("some text");
  EXPECT_EQ(text.common_prefix_length(Text()), 0u);
  EXPECT_EQ(Text().common_suffix_length(text), 0u);
  EXPECT_EQ(text.common_prefix_length(text), 9u);
  EXPECT_EQ(text.common_suffix_length(Text("some text")), 9u);
}

}  // namespace

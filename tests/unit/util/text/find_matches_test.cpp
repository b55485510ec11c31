// The literal search of find and replace: what counts as an occurrence, the non-overlapping
// count, and the cached, edit-following search checked against a plain reference.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tui/text/chars.h"
#include "tui/text/text.h"
#include "util/text/find_matches.h"

namespace plok {
namespace {

using tui::Index;

// The reference: compare at every position, key by key.
bool naive_equal_at(std::u32string_view text, std::size_t at, const FindQuery& q) {
  if (text.size() - at < q.text.size()) return false;
  for (std::size_t i = 0; i < q.text.size(); ++i) {
    const char32_t a = text[at + i];
    const char32_t b = q.text[i];
    if (q.match_case ? a != b : tui::fold_case(a) != tui::fold_case(b)) return false;
  }
  return true;
}

std::vector<Index> naive_matches(std::u32string_view text, const FindQuery& q) {
  std::vector<Index> out;
  if (q.text.empty()) return out;
  for (std::size_t at = 0; at + q.text.size() <= text.size();) {
    if (naive_equal_at(text, at, q)) {
      out.push_back(at);
      at += q.text.size();
    } else {
      ++at;
    }
  }
  return out;
}

struct CountCase {
  std::u32string text;
  std::u32string find;
  bool match_case;
  std::vector<Index> starts;
};

class FindCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(FindCount, FindsTheLiteralNonOverlappingMatches) {
  const CountCase& c = GetParam();
  const FindQuery query{c.find, c.match_case};
  EXPECT_EQ(FindMatches(tui::Text::from_u32(c.text), query).starts(), c.starts);
  std::vector<std::size_t> in_line;
  for (const Index i : c.starts) in_line.push_back(i);
  EXPECT_EQ(find_matches_in(c.text, query), in_line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindCount,
    ::testing::Values(
        // No character of the find text is special.
        CountCase{U"a.b axb a.b", U"a.b", false, {0, 8}}, CountCase{U"x* x** *", U"*", true, {1, 4, 5, 7}},
        CountCase{U"f(x) (f(", U"f(", true, {0, 6}}, CountCase{U"a[0] [0]", U"[0]", true, {1, 5}},
        CountCase{U"C:\\dir\\n \\n", U"\\n", true, {6, 9}}, CountCase{U"$1 ^$ \\1", U"\\1", true, {6}},
        // Case: ignored unless asked for, by simple case folding of single characters.
        CountCase{U"Word word WORD wOrD", U"word", false, {0, 5, 10, 15}},
        CountCase{U"Word word WORD wOrD", U"word", true, {5}},
        CountCase{U"Σσς", U"σ", false, {0, 1, 2}}, CountCase{U"Σσς", U"ς", true, {2}},
        CountCase{U"straße STRASSE STRAẞE", U"straße", false, {0, 15}},  // ß folds to itself, not to "ss"
        CountCase{U"\u212Aelvin kelvin", U"KELVIN", false, {0, 7}},      // the Kelvin sign folds to k
        CountCase{U"İstanbul istanbul", U"istanbul", false, {9}},        // İ has no simple folding
        CountCase{U"ſeal SEAL", U"seal", false, {0, 5}},
        // Left to right, never overlapping.
        CountCase{U"aaa", U"aa", false, {0}}, CountCase{U"aaaa", U"aa", false, {0, 2}},
        CountCase{U"abababa", U"aba", true, {0, 4}},
        // Line breaks are characters like any other; an empty find text finds nothing.
        CountCase{U"end\nstart end\nstart", U"d\ns", true, {2, 12}}, CountCase{U"abc", U"", false, {}},
        CountCase{U"ab", U"abc", false, {}}));

TEST(FindFolding, OnlyTheKelvinSignAndTheLongSFoldIntoAscii) {
  // The fast search skips to the bytes that can begin a match, which relies on this.
  std::vector<char32_t> into_ascii;
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (tui::fold_case(c) < 0x80) into_ascii.push_back(c);
  }
  EXPECT_EQ(into_ascii, (std::vector<char32_t>{0x17F, 0x212A}));
}

TEST(FindFolding, CapitalSharpSFoldsToSharpS) {
  EXPECT_EQ(tui::fold_case(U'ẞ'), U'ß');
  EXPECT_EQ(tui::fold_case(U'ß'), U'ß');
  EXPECT_EQ(tui::fold_case(U'ᾈ'), U'ᾀ');
  EXPECT_EQ(tui::fold_case(U'İ'), U'İ');
}

// Texts over a small alphabet with non-ASCII and case variants, in deep trees of tiny leaves.
class RandomTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_leaf_ = tui::Text::max_leaf_bytes();
    tui::Text::set_max_leaf_bytes(16);
  }
  void TearDown() override { tui::Text::set_max_leaf_bytes(saved_leaf_); }

  std::u32string random_string(std::size_t length) {
    static constexpr std::u32string_view ALPHABET = U"aaaAbB\nßẞσΣk\u212A";
    std::u32string s;
    for (std::size_t i = 0; i < length; ++i) s += ALPHABET[rng_() % ALPHABET.size()];
    return s;
  }
  FindQuery random_query() {
    static const std::vector<std::u32string> NEEDLES = {U"a", U"aa", U"aAa", U"ab", U"ba\nb", U"ß", U"σa", U"K", U"kk"};
    return {NEEDLES[rng_() % NEEDLES.size()], rng_() % 2 == 0};
  }

  std::mt19937 rng_{12345};

 private:
  std::size_t saved_leaf_ = 0;
};

TEST_F(RandomTexts, OccurrencesAroundAPositionAgreeWithTheReference) {
  for (int round = 0; round < 200; ++round) {
    const std::u32string s = random_string(rng_() % 300);
    const FindQuery q = random_query();
    const FindMatches matches(tui::Text::from_u32(s), q);
    ASSERT_EQ(matches.starts(), naive_matches(s, q));
    for (Index at = 0; at <= s.size(); ++at) {
      std::optional<Index> next, previous;
      for (Index i = at; i + q.text.size() <= s.size() && !next; ++i) {
        if (naive_equal_at(s, i, q)) next = i;
      }
      for (Index i = 0; i + q.text.size() <= at; ++i) {
        if (naive_equal_at(s, i, q)) previous = i;
      }
      ASSERT_EQ(matches.next_occurrence(at), next) << "round " << round << " at " << at;
      ASSERT_EQ(matches.previous_occurrence(at), previous) << "round " << round << " at " << at;
      ASSERT_EQ(matches.occurs_at(at), naive_equal_at(s, at, q));
      ASSERT_EQ(matches.count_ending_at_or_before(at), naive_matches(s.substr(0, at), q).size());
    }
  }
}

TEST_F(RandomTexts, EditedTextsGetTheMatchesOfAFreshSearch) {
  for (int round = 0; round < 300; ++round) {
    std::u32string s = random_string(rng_() % 400);
    tui::Text text = tui::Text::from_u32(s);
    const FindQuery q = random_query();
    FindMatches matches(text, q);
    for (int edit = 0; edit < 8; ++edit) {
      const Index at = s.empty() ? 0 : rng_() % (s.size() + 1);
      const std::size_t removed = std::min<std::size_t>(rng_() % 6, s.size() - at);
      const std::u32string inserted = random_string(rng_() % 6);
      s = s.substr(0, at) + inserted + s.substr(at + removed);
      text = text.erase(at, removed).insert(at, inserted);
      matches = matches.updated(text);
      ASSERT_EQ(matches.starts(), naive_matches(s, q)) << "round " << round << " edit " << edit;
    }
  }
}

TEST_F(RandomTexts, AShiftedRunOfOneLetterIsSearchedAgainToTheEnd) {
  // Inserting one "a" before a long run shifts every later match of "aa" by one place: the
  // matches after the edit never line up with the old ones.
  const std::u32string run(5000, U'a');
  const tui::Text text = tui::Text::from_u32(U"b" + run);
  const FindQuery q{U"aa", true};
  const FindMatches updated = FindMatches(text, q).updated(text.insert(1, U"a"));
  EXPECT_EQ(updated.starts(), naive_matches(U"ba" + run, q));
}

TEST(FindCache, FollowsTheTextAndTheQuery) {
  const tui::Text text("one two one");
  EXPECT_EQ(find_matches(text, {U"one", false})->count(), 2u);
  EXPECT_EQ(find_matches(text.insert(0, U"one "), {U"one", false})->count(), 3u);
  EXPECT_EQ(find_matches(text, {U"ONE", true})->count(), 0u);
  EXPECT_EQ(find_matches(text, {U"ONE", false})->count(), 2u);
}

}  // namespace
}  // namespace plok

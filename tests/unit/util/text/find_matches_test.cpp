// The literal search of find and replace: what counts as an occurrence, the non-overlapping
// count, and the cached search that follows edits and find texts typed further or back, checked
// against a plain reference. Tiny blocks put block boundaries everywhere in short texts.
#include <gtest/gtest.h>

#include <ostream>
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
    // Long chunks too, where the search takes 16 bytes at a time.
    tui::Text::set_max_leaf_bytes(round % 2 == 0 ? 16 : 4096);
    const std::u32string s = random_string(rng_() % 300);
    const FindQuery q = random_query();
    const FindMatches matches(tui::Text::from_u32(s), q, round % 3 == 0 ? 64 + rng_() % 64 : 1 + rng_() % 8);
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

// A find text of one character over texts long enough for whole 16-byte steps, dense and
// sparse in it so that blocks both keep their starts and only count them, with the characters
// that fold into ASCII and multi-byte ones around them.
TEST_F(RandomTexts, OneCharacterFindTextsAgreeWithTheReferenceWhereverBlocksEnd) {
  const std::vector<std::u32string_view> alphabets = {U"aAkKsS \u017F\u212A\u2014\u0141\u00E9\u4E2D\n", U"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxa\u212A\u4E2D"};
  const std::vector<std::u32string> needles = {U"a", U"A", U"k", U"s", U" ", U"\u212A", U"\u017F", U"\n", U"\u00E9"};
  for (int round = 0; round < 40; ++round) {
    tui::Text::set_max_leaf_bytes(round % 4 == 0 ? 16 : 4096);
    const std::u32string_view alphabet = alphabets[round % 2];
    std::u32string s;
    const std::size_t length = round == 0 ? 0 : 2000 + rng_() % 3000;
    for (std::size_t i = 0; i < length; ++i) s += alphabet[rng_() % alphabet.size()];
    const tui::Text text = tui::Text::from_u32(s);
    const std::size_t block_chars[] = {FindMatches::BLOCK_CHARS, 1 + rng_() % 8, 64 + rng_() % 300};
    for (const std::u32string& needle : needles) {
      for (const bool match_case : {false, true}) {
        const FindQuery q{needle, match_case};
        const std::vector<Index> expected = naive_matches(s, q);
        const FindMatches matches(text, q, block_chars[round % 3]);
        ASSERT_EQ(matches.count(), expected.size()) << "round " << round;
        ASSERT_EQ(matches.starts(), expected) << "round " << round;
        // What the blocks before a place hold, near every block's ends.
        for (Index at = rng_() % 5, ended = 0; at <= s.size(); at += 1 + rng_() % 60) {
          while (ended < expected.size() && expected[ended] + needle.size() <= at) ++ended;
          ASSERT_EQ(matches.count_ending_at_or_before(at), ended) << "round " << round << " at " << at;
        }
      }
    }
  }
}

TEST_F(RandomTexts, EditedTextsGetTheMatchesOfAFreshSearch) {
  for (int round = 0; round < 300; ++round) {
    tui::Text::set_max_leaf_bytes(round % 3 == 0 ? 4096 : 16);
    std::u32string s = random_string(rng_() % 400);
    tui::Text text = tui::Text::from_u32(s);
    const FindQuery q = random_query();
    const std::size_t block_chars[] = {FindMatches::BLOCK_CHARS, 1 + rng_() % 8, 64 + rng_() % 64};
    FindMatches matches(text, q, block_chars[round % 3]);
    for (int edit = 0; edit < 8; ++edit) {
      const Index at = s.empty() ? 0 : rng_() % (s.size() + 1);
      const std::size_t removed = std::min<std::size_t>(rng_() % 6, s.size() - at);
      const std::u32string inserted = random_string(rng_() % 6);
      s = s.substr(0, at) + inserted + s.substr(at + removed);
      text = text.erase(at, removed).insert(at, inserted);
      matches = matches.updated(text);
      ASSERT_EQ(matches.starts(), naive_matches(s, q)) << "round " << round << " edit " << edit;
      ASSERT_EQ(matches.count(), matches.starts().size());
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

struct EditCase {
  const char* what;
  std::u32string text;
  FindQuery query;
  Index at;
  std::size_t erase;
  std::u32string insert;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.what; }

class FindEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(FindEdit, EditedMatchesEqualAFreshSearchWhateverTheBlocks) {
  const EditCase& c = GetParam();
  const std::u32string edited = c.text.substr(0, c.at) + c.insert + c.text.substr(c.at + c.erase);
  const tui::Text before = tui::Text::from_u32(c.text);
  const tui::Text after = before.erase(c.at, c.erase).insert(c.at, c.insert);
  // Blocks of a few characters, blocks that keep a few of their starts, whole texts in one.
  for (const std::size_t block_chars : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{64}, FindMatches::BLOCK_CHARS}) {
    const FindMatches updated = FindMatches(before, c.query, block_chars).updated(after);
    EXPECT_EQ(updated.starts(), naive_matches(edited, c.query)) << c.what << ", blocks of " << block_chars;
    EXPECT_EQ(updated.count(), naive_matches(edited, c.query).size()) << c.what << ", blocks of " << block_chars;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindEdit,
    ::testing::Values(
        EditCase{"a match made at the start", U"bc abc", {U"abc", true}, 0, 0, U"a"},
        EditCase{"a match made at the end", U"abc ab", {U"abc", true}, 6, 0, U"c"},
        EditCase{"the last character erased", U"ab abc", {U"abc", true}, 5, 1, U""},
        EditCase{"everything erased", U"aaaa", {U"a", true}, 0, 4, U""},
        EditCase{"typed into an empty text", U"", {U"ab", false}, 0, 0, U"xAby"},
        EditCase{"two halves joined over a gap", U"ab----cd ab cd", {U"bc", true}, 2, 4, U""},
        EditCase{"a match broken in its middle", U"xxabcxx abc", {U"abc", true}, 3, 1, U""},
        EditCase{"a run of one letter shifted by one", U"b" + std::u32string(40, U'a'), {U"aa", true}, 1, 0, U"a"},
        EditCase{"a shifted run whose pairs realign later", U"baaaaaaaaaXaaaa", {U"aa", true}, 1, 0, U"a"},
        EditCase{"overlapping occurrences, the first taken", U"abababab", {U"aba", true}, 0, 1, U"x"},
        EditCase{"an edit far behind the last match", U"ab ab ----------", {U"ab", true}, 14, 1, U"ab"},
        EditCase{"case ignored", U"Word wORD woRd", {U"word", false}, 5, 0, U"WO"},
        EditCase{"case kept", U"Word wORD word", {U"word", true}, 10, 1, U"W"},
        EditCase{"folded characters", U"ſeal \u212Aelvin Σα", {U"sEAL", false}, 0, 1, U"S"},
        EditCase{"a find text over a line break", U"end\nstart end start", {U"d\ns", true}, 13, 1, U"\n"},
        EditCase{"a line break taken out of a match", U"end\nstart end\nstart", {U"d\ns", true}, 3, 1, U""},
        EditCase{"an empty find text", U"abc", {U"", false}, 1, 0, U"a"},
        EditCase{"a long find text", U"abcdefgh abcdefgh", {U"abcdefgh", true}, 9, 1, U"-"}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return "case" + std::to_string(info.index); });

// Texts long enough, and matches few enough, that a find text typed further is checked only at
// the old matches.
class SparseTexts : public RandomTexts {
 protected:
  std::u32string sparse_text() {
    std::u32string s;
    for (int piece = 0; piece < 6; ++piece) {
      s += std::u32string(12000 + rng_() % 500, U'.');
      s += random_string(rng_() % 10);
    }
    return s;
  }
};

TEST_F(SparseTexts, AFindTextTypedFurtherGetsTheMatchesOfAFreshSearch) {
  static const std::vector<std::pair<std::u32string, std::u32string>> EXTENSIONS = {
      {U"a", U"aa"}, {U"a", U"aaa"}, {U"aa", U"aab"}, {U"ab", U"aba"}, {U"aba", U"abab"}, {U"b", U"ba\nb"},
      {U"σ", U"σa"}, {U"k", U"kk"}, {U"ß", U"ßẞ"}, {U"a\n", U"a\na"}};
  for (int round = 0; round < 60; ++round) {
    const std::u32string s = sparse_text();
    const tui::Text text = tui::Text::from_u32(s);
    const auto& [shorter, longer] = EXTENSIONS[round % EXTENSIONS.size()];
    const bool match_case = round % 3 == 0;
    const FindMatches base(text, {shorter, match_case}, round % 2 == 0 ? 1 + rng_() % 6 : 64 + rng_() % 200);
    const FindMatches extended = base.extended({longer, match_case});
    ASSERT_EQ(extended.starts(), naive_matches(s, {longer, match_case})) << "round " << round;
    // The result follows later edits like any other.
    const Index at = rng_() % (s.size() + 1);
    const std::u32string inserted = random_string(4);
    ASSERT_EQ(extended.updated(text.insert(at, inserted)).starts(),
              naive_matches(s.substr(0, at) + inserted + s.substr(at), {longer, match_case}));
  }
}

TEST_F(SparseTexts, TheCacheFollowsFindTextsTypedAndErasedBetweenEdits) {
  std::u32string s = sparse_text();
  tui::Text text = tui::Text::from_u32(s);
  const std::vector<std::u32string> typed = {U"a", U"ab", U"aba", U"ab", U"a", U"aB", U"aBa", U"", U"k", U"kK"};
  for (int round = 0; round < 40; ++round) {
    const FindQuery q{typed[round % typed.size()], round % 7 == 3};
    ASSERT_EQ(find_matches(text, q)->starts(), naive_matches(s, q)) << "round " << round;
    if (round % 3 == 2) {
      const Index at = rng_() % (s.size() + 1);
      const std::u32string inserted = random_string(3);
      s = s.substr(0, at) + inserted + s.substr(at);
      text = text.insert(at, inserted);
    }
  }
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

// The words offered for completion and their order, on the main text area of a fake screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/handlers/editing_case.h"
#include "util/editing/editing_primitives.h"
#include "util/text/word_index.h"

namespace plok {
namespace {

using testing::FakeScreen;

std::vector<std::string> offered(std::string_view marked_text, std::u32string_view prefix) {
  FakeScreen screen(marked_text);
  WordIndex index;
  std::vector<std::string> words;
  for (const auto& word : get_autocomplete_suggestions(index, prefix)) words.push_back(tui::to_utf8(word));
  return words;
}

using Words = std::vector<std::string>;

struct SuggestionCase {
  const char* text;  // "|" marks the cursor
  const char32_t* prefix;
  Words expected;
};

TEST(AutocompleteSuggestions, GroupsFilterAndOrder) {
  const SuggestionCase cases[] = {
      // Prefix matches come first, then fuzzy ones; "of" has the letters in the wrong order.
      {"foo Foobar info of |", U"fo", {"foo", "Foobar", "info"}},
      // Exact-case prefix before case-insensitive prefix, although "abd" sorts first.
      {"abd Abc |", U"Ab", {"Abc", "abd"}},
      // Empty prefix: every eligible word, sorted without regard to case.
      {"zeta Alpha beta |", U"", {"Alpha", "beta", "zeta"}},
      // One letter, digit first and underscores with digits only are never offered; an
      // underscore first needs a letter somewhere.
      {"x 9lives _1 __ _2a _private ok |", U"", {"_2a", "_private", "ok"}},
      // A word occurring many times is offered once.
      {"dup dup dup other dup |", U"", {"dup", "other"}},
      // Word characters of other scripts; a word starting with an accented letter.
      {"école écrit über |", U"éc", {"école", "écrit"}},
      // Neither the word under the cursor nor the prefix itself is offered.
      {"form fo for|mat fo forms", U"", {"fo", "form", "forms"}},
      {"form fo forms |", U"fo", {"form", "forms"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(offered(c.text, c.prefix), c.expected) << "text: " << c.text;
  }
}

TEST(AutocompleteSuggestions, FuzzyNeedsEveryLetterInOrderAndNoLongerPrefix) {
  EXPECT_EQ(offered("counter cnt ctr tc |", U"cnt"), (Words{"counter"}));
  EXPECT_EQ(offered("ab abc |", U"abcd"), Words{});
}

TEST(AutocompleteSuggestions, FollowTheTextFromEditToEdit) {
  FakeScreen screen("alpha beta |");
  WordIndex index;
  EXPECT_EQ(get_autocomplete_suggestions(index, U"").size(), 2u);
  screen.main.insert_text(U"gamma ");
  screen.main.set_cursor_position(0);
  screen.main.insert_text(U"x");  // "alpha" becomes "xalpha"
  std::vector<std::u32string> words = get_autocomplete_suggestions(index, U"");
  EXPECT_EQ(words, (std::vector<std::u32string>{U"beta", U"gamma"}))
      << "the cursor stands in \"xalpha\", which is not offered";
  screen.main.set_cursor_position(screen.main.text().size());
  words = get_autocomplete_suggestions(index, U"");
  EXPECT_EQ(words, (std::vector<std::u32string>{U"beta", U"gamma", U"xalpha"}));
}

std::vector<std::u32string> words_of(const WordIndex& index) {
  std::vector<std::u32string> words;
  for (const auto& entry : index.words()) {
    EXPECT_EQ(index.lower(entry), lower_case(index.word(entry)));
    words.emplace_back(index.word(entry));
  }
  return words;
}

// The index kept up to date edit by edit equals one built afresh, on a deep tree.
TEST(WordIndex, IncrementalUpdatesMatchARebuild) {
  const std::size_t old_leaf = tui::Text::max_leaf_bytes();
  tui::Text::set_max_leaf_bytes(16);
  std::string base;
  for (int i = 0; i < 3000; ++i) base += "word" + std::to_string(i % 1700) + (i % 5 == 0 ? ".\n" : " ");
  tui::Text text(base);
  const std::u32string base_u32 = text.to_u32();
  WordIndex kept;
  kept.update(text);
  struct Edit {
    tui::Index at;
    std::size_t erase;
    std::u32string insert;
  };
  const Edit edits[] = {{0, 0, U"x"},         {5, 3, U""},          {40, 0, U" split "},
                        {100, 10, U"joined"}, {text.size(), 0, U"tail"}, {17, 0, U"ü"},
                        {3, 0, U"."},         {60, 1, U"_"},        {text.size() / 2, 7, U"mid word"},
                        // All replaced by one short word after words went one by one: the
                        // storage afresh is smaller than what the edits before left unused.
                        {0, tui::Text::npos, U"u"}, {0, 0, base_u32}, {2000, 15000, U""}};
  for (const auto& edit : edits) {
    const tui::Index at = std::min(edit.at, text.size());
    text = text.erase(at, std::min(edit.erase, text.size() - at)).insert(at, edit.insert);
    kept.update(text);
    WordIndex fresh;
    fresh.update(text);
    EXPECT_EQ(words_of(kept), words_of(fresh)) << "after editing at " << at;
  }
  tui::Text::set_max_leaf_bytes(old_leaf);
}

}  // namespace
}  // namespace plok

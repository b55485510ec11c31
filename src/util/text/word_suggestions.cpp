/*
 * Walks the index once and puts each word worth offering into the first of three groups it fits,
 * from the closest match to the loosest. The groups hold views into the index's storage, which are
 * copied into strings of their own only when the groups are joined at the end.
 */
#include "util/text/word_suggestions.h"

#include <algorithm>

#include "tui/text/chars.h"

namespace plok {
namespace {

bool may_be_offered(std::u32string_view word) {
  if (word.size() < 2) return false;
  if (tui::is_letter(word.front())) return true;
  return word.front() == U'_' && std::any_of(word.begin(), word.end(), tui::is_letter);
}

// The characters of `needle` occur in `haystack` in the same order, each after the one before.
bool holds_in_order(std::u32string_view haystack, std::u32string_view needle) {
  auto at = haystack.begin();
  for (const char32_t c : needle) {
    // Taking the earliest match leaves the most text for the rest: "wd" finds "w" in "word", then
    // searches "ord" for "d".
    at = std::find(at, haystack.end(), c);
    if (at == haystack.end()) return false;
    ++at;
  }
  return true;
}

}  // namespace

std::vector<std::u32string> suggest_words(const WordIndex& index, std::u32string_view prefix,
                                          std::u32string_view word_under_cursor) {
  const std::u32string lower_prefix = lower_case(prefix);
  std::vector<std::u32string_view> exact;
  std::vector<std::u32string_view> ignoring_case;
  std::vector<std::u32string_view> fuzzy;
  // The index is ordered by lower-case form already, so each group comes out sorted.
  for (const auto& entry : index.words()) {
    const std::u32string_view word = index.word(entry);
    const std::u32string_view lower = index.lower(entry);
    if (!may_be_offered(word) || word == word_under_cursor || word == prefix) continue;
    // An empty prefix skips this group; every offered word then falls into the next one, because
    // any text starts with an empty one.
    if (!prefix.empty() && word.starts_with(prefix)) {
      exact.push_back(word);
    } else if (lower.starts_with(lower_prefix)) {
      ignoring_case.push_back(word);
    } else if (lower_prefix.size() <= lower.size() && holds_in_order(lower, lower_prefix)) {
      // The length test spares the search for words too short to hold the prefix.
      fuzzy.push_back(word);
    }
  }
  std::vector<std::u32string> result;
  result.reserve(exact.size() + ignoring_case.size() + fuzzy.size());
  for (const auto* group : {&exact, &ignoring_case, &fuzzy}) result.insert(result.end(), group->begin(), group->end());
  return result;
}

}  // namespace plok

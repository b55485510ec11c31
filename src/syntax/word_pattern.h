#pragma once
// Keyword patterns of the form `\b(?:alt|alt...)\b` whose alternatives match only ASCII word
// characters: literal words, groups of literal words (`(_A|a)lignof`) and bracketed classes of
// word characters with `?`, `*` or `+` (`[a-z_][0-9a-z_]+(_t|_T)`). In a text of ASCII only, such a
// pattern matches exactly the whole words that one of its alternatives spells out entirely, and
// this answers for a word which alternative the regex engine would take and where its groups lie,
// without running the engine.
#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace syntax {

class WordPattern {
 public:
  // Nullopt when the pattern is not of that form (or expands to too many words).
  static std::optional<WordPattern> parse(std::string_view pattern);

  // Whether the whole of `word` (a maximal run of ASCII word characters) matches; if so and
  // `offsets` is given, fills it with the match's groups as PCRE2 reports them: 2 per group,
  // group 0 first, an unset group as {npos, npos}, offsets counted from `base`.
  // `hash` is hash(word), which a caller trying many patterns on one word computes once.
  bool match(std::u32string_view word, std::uint64_t hash, std::size_t base, std::vector<std::size_t>* offsets) const;
  static std::uint64_t hash(std::u32string_view word);

  std::size_t group_count() const { return groups_ + 1; }

  // What every match begins with, and the fewest units a match has.
  const std::bitset<128>& first_units() const { return first_units_; }
  std::size_t min_length() const { return min_length_; }

  // False when no word with this first unit and length can match; cheap enough to ask first.
  bool may_match(char32_t first, char32_t last, std::size_t length) const {
    return first < 128 && last < 128 && first_units_[first] && last_units_[last] &&
           (lengths_ >> std::min<std::size_t>(length, 63) & 1);
  }

 private:
  // One piece of an alternative.
  struct Item {
    enum class Kind { Literal, Group, Class } kind = Kind::Literal;
    std::u32string literal;                // Literal
    std::vector<std::u32string> branches;  // Group: literal branches, tried in order
    int capture = -1;                      // Group: its number, -1 when not capturing
    std::bitset<128> units;                // Class
    std::size_t min = 1;                   // Class: repeats
    std::size_t max = 1;                   // Class: repeats; SIZE_MAX when unbounded
  };
  struct Alternative {
    std::vector<Item> items;
    bool literal_only = true;
    // Quick rejection before backtracking: what a match may begin and end with, and its least length.
    std::bitset<128> first_units;
    std::bitset<128> last_units;
    std::size_t min_length = 0;
  };
  // A whole word spelt by literal items only, with the alternative and groups that spell it.
  struct Spelling {
    std::u32string word;
    std::size_t alternative = 0;
    std::vector<std::size_t> groups;  // offsets within the word, 2 per group from group 1
  };

  static void summarize(Alternative& alt);
  bool expand(std::size_t alternative, std::size_t item, std::u32string& word, std::vector<std::size_t>& groups);
  bool match_items(const std::vector<Item>& items, std::size_t item, std::u32string_view word, std::size_t at,
                   std::vector<std::size_t>& groups) const;
  void fill(std::size_t length, std::size_t base, const std::vector<std::size_t>& groups,
            std::vector<std::size_t>& offsets) const;

  std::vector<Alternative> alternatives_;
  std::size_t groups_ = 0;
  const Spelling* spelling_of(std::u32string_view word, std::uint64_t hash) const;
  void index_spellings();

  std::vector<Spelling> spellings_;  // sorted by word, first spelling per word only
  std::vector<std::uint64_t> hashes_;    // of spellings_
  std::vector<std::uint32_t> table_;     // open addressing by hash: spelling index + 1, 0 free
  std::bitset<128> first_units_;     // what a matching word may start with
  std::bitset<128> last_units_;      // ... and end with
  std::uint64_t lengths_ = 0;        // bit n: a matching word may have n units (63: 63 or more)
  std::size_t min_length_ = 0;
  bool has_classes_ = false;
};

}  // namespace syntax

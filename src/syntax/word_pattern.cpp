/*
 * Parses keyword patterns into alternatives made of literal, group and class items, then answers
 * for whole words without the regex engine. The words of alternatives without classes are spelled
 * out at parse time into a sorted list with a hash table over it; those with classes stay as items
 * for a small backtracking matcher. A match passes a filter on first unit, last unit and length,
 * looks the word up, then tries the class alternatives that stand before the spelling's own, since
 * the earliest alternative wins. parse builds all the tables; match only reads them.
 */
#include "syntax/word_pattern.h"

#include <algorithm>
#include <limits>

namespace syntax {
namespace {

constexpr std::size_t NPOS = static_cast<std::size_t>(-1);
constexpr std::size_t UNBOUNDED = std::numeric_limits<std::size_t>::max();
// Past this many spelled words a keyword list is left to the regex engine.
constexpr std::size_t MAX_SPELLINGS = 4096;

bool word_unit(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Reads the pattern's characters one by one; every method returns false on what it does not know.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool done() const { return at_ >= text_.size(); }
  char peek() const { return done() ? '\0' : text_[at_]; }
  char next() { return done() ? '\0' : text_[at_++]; }
  bool take(std::string_view s) {
    // at_ never passes the end of the text, so substr does not throw; at the end it gives an empty
    // view, which equals no non-empty `s`.
    if (text_.substr(at_, s.size()) != s) return false;
    at_ += s.size();
    return true;
  }
  bool at_word_unit() const { return !done() && word_unit(static_cast<unsigned char>(peek())); }
  // A quantifier follows: only classes take one.
  bool at_quantifier() const { return peek() == '?' || peek() == '*' || peek() == '+' || peek() == '{'; }

  std::u32string word() {
    std::u32string w;
    while (at_word_unit()) w.push_back(static_cast<char32_t>(next()));
    return w;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<WordPattern> WordPattern::parse(std::string_view pattern) {
  constexpr std::string_view OPEN = "\\b(?:";
  constexpr std::string_view CLOSE = ")\\b";
  // The size test refuses an empty body and keeps the opening and closing parts from overlapping.
  if (pattern.size() <= OPEN.size() + CLOSE.size() || !pattern.starts_with(OPEN) || !pattern.ends_with(CLOSE))
    return std::nullopt;
  Reader in(pattern.substr(OPEN.size(), pattern.size() - OPEN.size() - CLOSE.size()));
  WordPattern result;
  result.alternatives_.emplace_back();
  for (;;) {
    // Fetched anew on each turn, because adding an alternative may move the earlier ones in
    // memory.
    Alternative& alt = result.alternatives_.back();
    Item item;
    if (in.at_word_unit()) {
      item.literal = in.word();
    } else if (in.take("(")) {
      item.kind = Item::Kind::Group;
      if (in.take("?:")) {
        item.capture = -1;
      } else {
        // Named groups, lookarounds and the other `(?` forms are not handled here.
        if (in.peek() == '?') return std::nullopt;
        // Groups are numbered from 1 across all alternatives in the order they open, as the regex
        // engine numbers them.
        item.capture = static_cast<int>(++result.groups_);
      }
      for (;;) {
        std::u32string branch = in.word();
        // With empty branches refused, edge_units can take front() and back() of any branch.
        if (branch.empty()) return std::nullopt;
        item.branches.push_back(std::move(branch));
        const char c = in.next();
        if (c == ')') break;
        // An unclosed group ends up here too, as next() gives '\0' at the end of the text.
        if (c != '|') return std::nullopt;
      }
    } else if (in.take("[")) {
      item.kind = Item::Kind::Class;
      if (in.peek() == ']') return std::nullopt;
      while (!in.take("]")) {
        // Also refuses negated classes, escapes and a class that is never closed.
        if (!in.at_word_unit()) return std::nullopt;
        const auto low = static_cast<unsigned char>(in.next());
        auto high = low;
        if (in.take("-")) {
          if (!in.at_word_unit()) return std::nullopt;
          high = static_cast<unsigned char>(in.next());
          if (high < low) return std::nullopt;
        }
        for (unsigned c = low; c <= high; ++c) item.units.set(c);
      }
      // Only word characters count, so `[Z-a]` would let punctuation in.
      for (unsigned c = 0; c < 128; ++c)
        if (item.units.test(c) && !word_unit(c)) return std::nullopt;
      switch (in.peek()) {
        case '?': item.min = 0, item.max = 1, in.next(); break;
        case '*': item.min = 0, item.max = UNBOUNDED, in.next(); break;
        case '+': item.min = 1, item.max = UNBOUNDED, in.next(); break;
        default: break;
      }
      alt.literal_only = false;
      result.has_classes_ = true;
    } else {
      // Reached for a dot, an escape, a stray `)` or an empty alternative, as in `a||b`.
      return std::nullopt;
    }
    // Lazy, possessive and counted repeats, and repeats of anything but a class, stay with PCRE2.
    if (in.at_quantifier()) return std::nullopt;
    alt.items.push_back(std::move(item));
    if (in.done() || in.peek() == '|') {
      // An alternative that may match nothing would find empty matches between words.
      const bool may_be_empty = std::all_of(alt.items.begin(), alt.items.end(),
                                            [](const Item& i) { return i.kind == Item::Kind::Class && i.min == 0; });
      if (may_be_empty) return std::nullopt;
      if (in.done()) break;
      in.next();
      // A trailing `|` would add an empty alternative.
      if (in.done()) return std::nullopt;
      result.alternatives_.emplace_back();
    }
  }
  result.min_length_ = UNBOUNDED;
  for (std::size_t a = 0; a < result.alternatives_.size(); ++a) {
    Alternative& alt = result.alternatives_[a];
    summarize(alt);
    result.min_length_ = std::min(result.min_length_, alt.min_length);
    if (!alt.literal_only) {
      result.first_units_ |= alt.first_units;
      result.last_units_ |= alt.last_units;
      // Sets the bits from min_length up: a least length of 2 leaves only bits 0 and 1 clear. This
      // is only a filter, so lengths beyond the longest match get through and are left to
      // match_items. The cap of 63 keeps the shift within the 64-bit width.
      result.lengths_ |= ~std::uint64_t{0} << std::min<std::size_t>(alt.min_length, 63);
      continue;
    }
    std::u32string word;
    // Sized for the groups of the whole pattern, so this loop must follow the parsing; groups of
    // other alternatives stay NPOS.
    std::vector<std::size_t> groups(2 * result.groups_, NPOS);
    if (!result.expand(a, 0, word, groups)) return std::nullopt;
  }
  // The first spelling of a word is the one the regex engine reaches first.
  std::stable_sort(result.spellings_.begin(), result.spellings_.end(),
                   [](const Spelling& x, const Spelling& y) { return x.word < y.word; });
  result.spellings_.erase(std::unique(result.spellings_.begin(), result.spellings_.end(),
                                      [](const Spelling& x, const Spelling& y) { return x.word == y.word; }),
                          result.spellings_.end());
  result.index_spellings();
  return result;
}

// FNV-1a with a whole code point mixed in at each step instead of a byte. The table and the hashes
// passed to match must come from this same function, or lookups miss.
std::uint64_t WordPattern::hash(std::u32string_view word) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char32_t c : word) h = (h ^ c) * 1099511628211ull;
  return h;
}

void WordPattern::index_spellings() {
  // A power of two lets a mask replace the modulo, and at least half the slots stay free, so the
  // probing loops end at a free one. Five spellings give 16 slots.
  std::size_t size = 8;
  while (size < 2 * spellings_.size()) size *= 2;
  table_.assign(size, 0);
  for (std::size_t i = 0; i < spellings_.size(); ++i) {
    const Spelling& s = spellings_[i];
    // Adds to the bits already set by class alternatives. Words are never empty and hold ASCII
    // word characters only, so the index stays below 128.
    first_units_.set(s.word[0]);
    last_units_.set(s.word.back());
    lengths_ |= std::uint64_t{1} << std::min<std::size_t>(s.word.size(), 63);
    hashes_.push_back(hash(s.word));
    std::size_t slot = hashes_.back() & (size - 1);
    while (table_[slot]) slot = (slot + 1) & (size - 1);
    table_[slot] = static_cast<std::uint32_t>(i + 1);
  }
}

const WordPattern::Spelling* WordPattern::spelling_of(std::u32string_view word, std::uint64_t hash) const {
  if (spellings_.empty()) return nullptr;
  const std::size_t mask = table_.size() - 1;
  // Linear probing must step exactly as index_spellings does; a free slot means the word is not
  // there.
  for (std::size_t slot = hash & mask; table_[slot]; slot = (slot + 1) & mask) {
    const std::size_t i = table_[slot] - 1;
    if (hashes_[i] == hash && spellings_[i].word == word) return &spellings_[i];
  }
  return nullptr;
}

namespace {

// The units a run of items may begin with, reading them in the given order.
template <typename It>
std::bitset<128> edge_units(It begin, It end, bool from_front) {
  // Collects units until an item that must consume something: `[a-z]?[0-9]` may begin with a
  // letter or a digit, so an optional class adds its units and the next item is read too.
  std::bitset<128> units;
  for (It it = begin; it != end; ++it) {
    switch (it->kind) {
      case decltype(it->kind)::Literal:
        units.set(from_front ? it->literal.front() : it->literal.back());
        return units;
      case decltype(it->kind)::Group:
        for (const std::u32string& b : it->branches) units.set(from_front ? b.front() : b.back());
        return units;
      case decltype(it->kind)::Class:
        units |= it->units;
        if (it->min > 0) return units;
        break;
    }
  }
  return units;
}

}  // namespace

// For `[a-z_][0-9a-z_]+(_t|_T)` the first units are a to z and `_`, the last are `t` and `T`, and
// the least length is 1 + 1 + 2 = 4.
void WordPattern::summarize(Alternative& alt) {
  alt.first_units = edge_units(alt.items.begin(), alt.items.end(), true);
  alt.last_units = edge_units(alt.items.rbegin(), alt.items.rend(), false);
  alt.min_length = 0;
  for (const Item& item : alt.items) {
    if (item.kind == Item::Kind::Literal) alt.min_length += item.literal.size();
    if (item.kind == Item::Kind::Class) alt.min_length += item.min;
    if (item.kind == Item::Kind::Group) {
      std::size_t shortest = item.branches.front().size();
      for (const std::u32string& b : item.branches) shortest = std::min(shortest, b.size());
      alt.min_length += shortest;
    }
  }
}

// Spells every word of a literal alternative, branches in the order the engine tries them.
bool WordPattern::expand(std::size_t alternative, std::size_t item, std::u32string& word,
                         std::vector<std::size_t>& groups) {
  const std::vector<Item>& items = alternatives_[alternative].items;
  if (item == items.size()) {
    // The limit counts the spellings of all alternatives together, duplicates included; reaching
    // it makes parse give up the whole pattern.
    if (spellings_.size() >= MAX_SPELLINGS) return false;
    spellings_.push_back(Spelling{word, alternative, groups});
    return true;
  }
  const Item& it = items[item];
  const std::size_t length = word.size();
  if (it.kind == Item::Kind::Literal) {
    word += it.literal;
    const bool ok = expand(alternative, item + 1, word, groups);
    word.resize(length);
    return ok;
  }
  // Only groups are left here, since parse expands no alternative that has a class. `(a|b)(c|d)`
  // spells ac, ad, bc, bd in that order.
  for (const std::u32string& branch : it.branches) {
    word += branch;
    if (it.capture > 0) {
      groups[2 * static_cast<std::size_t>(it.capture) - 2] = length;
      groups[2 * static_cast<std::size_t>(it.capture) - 1] = word.size();
    }
    const bool ok = expand(alternative, item + 1, word, groups);
    // Restores the shared prefix, so the next branch is appended to the same start.
    word.resize(length);
    if (!ok) return false;
  }
  if (it.capture > 0) {
    groups[2 * static_cast<std::size_t>(it.capture) - 2] = NPOS;
    groups[2 * static_cast<std::size_t>(it.capture) - 1] = NPOS;
  }
  return true;
}

// Backtracks as the regex engine does (greedy repeats, branches in order), so the first success
// sets the groups the engine would.
bool WordPattern::match_items(const std::vector<Item>& items, std::size_t item, std::u32string_view word,
                              std::size_t at, std::vector<std::size_t>& groups) const {
  // Items must use up the word entirely; a shorter match would end inside it, where the closing
  // `\b` fails.
  if (item == items.size()) return at == word.size();
  const Item& it = items[item];
  switch (it.kind) {
    case Item::Kind::Literal:
      return word.substr(at).starts_with(it.literal) &&
             match_items(items, item + 1, word, at + it.literal.size(), groups);
    case Item::Kind::Group:
      for (const std::u32string& branch : it.branches) {
        if (!word.substr(at).starts_with(branch)) continue;
        if (it.capture > 0) {
          groups[2 * static_cast<std::size_t>(it.capture) - 2] = at;
          groups[2 * static_cast<std::size_t>(it.capture) - 1] = at + branch.size();
        }
        if (match_items(items, item + 1, word, at + branch.size(), groups)) return true;
      }
      // Clears what the failed branches recorded, so that backtracking into an earlier item starts
      // with this group unset.
      if (it.capture > 0) {
        groups[2 * static_cast<std::size_t>(it.capture) - 2] = NPOS;
        groups[2 * static_cast<std::size_t>(it.capture) - 1] = NPOS;
      }
      return false;
    case Item::Kind::Class: {
      std::size_t run = 0;
      while (run < it.max && at + run < word.size() && word[at + run] < 128 && it.units.test(word[at + run])) ++run;
      // Tries the longest run first and gives back one unit at a time down to min; a run shorter
      // than min gives no turn at all. With `[a-z_][0-9a-z_]+(_t|_T)` on "size_t", the second
      // class first takes 5 units, then settles for 3, leaving "_t" to the group.
      for (std::size_t n = run + 1; n-- > it.min;)
        if (match_items(items, item + 1, word, at + n, groups)) return true;
      return false;
    }
  }
  return false;
}

void WordPattern::fill(std::size_t length, std::size_t base, const std::vector<std::size_t>& groups,
                       std::vector<std::size_t>& offsets) const {
  offsets.assign({base, base + length});
  // The engine reports groups up to the last one set.
  std::size_t count = groups.size() / 2;
  while (count > 0 && groups[2 * count - 2] == NPOS) --count;
  // "alignof" matched by `(_A|a)lignof` at base 10 gives 10, 17 for the match and 10, 11 for the
  // group. An unset group before a set one keeps its NPOS pair.
  for (std::size_t g = 0; g < 2 * count; ++g) offsets.push_back(groups[g] == NPOS ? NPOS : base + groups[g]);
}

bool WordPattern::match(std::u32string_view word, std::uint64_t hash, std::size_t base,
                        std::vector<std::size_t>* offsets) const {
  if (word.empty() || !may_match(word.front(), word.back(), word.size())) return false;
  const Spelling* spelling = spelling_of(word, hash);
  // Class alternatives after this index lose to the spelling, so they need no try; without a
  // spelling all of them are candidates.
  const std::size_t literal_alternative = spelling ? spelling->alternative : alternatives_.size();
  if (has_classes_) {
    // Reuses its memory between calls; each thread has its own, so concurrent matches do not share
    // it.
    thread_local std::vector<std::size_t> groups;
    for (std::size_t a = 0; a < literal_alternative; ++a) {
      const Alternative& alt = alternatives_[a];
      // Literal alternatives are skipped because the lookup above has already answered for them.
      if (alt.literal_only || word.size() < alt.min_length || word.front() >= 128 || word.back() >= 128 ||
          !alt.first_units.test(word.front()) || !alt.last_units.test(word.back()))
        continue;
      groups.assign(2 * groups_, NPOS);
      if (!match_items(alt.items, 0, word, 0, groups)) continue;
      if (offsets) fill(word.size(), base, groups, *offsets);
      return true;
    }
  }
  if (!spelling) return false;
  if (offsets) fill(word.size(), base, spelling->groups, *offsets);
  return true;
}

}  // namespace syntax

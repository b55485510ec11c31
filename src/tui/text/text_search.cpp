/*
 * Finds a needle in a text, forward or backward, reading each character at most once. A Matcher
 * takes characters one at a time and remembers how much of the needle it has matched, so the text
 * can be decoded in separate blocks and a match may cross from one block into the next. The
 * backward search feeds the reversed needle and the text from its end.
 */
#include "tui/text/text_search.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tui/text/chars.h"

namespace tui {

namespace {

// Counted in characters: a full block decodes to 256 KiB of char32_t.
constexpr std::size_t kBlock = 64 * 1024;

class Matcher {
 public:
  Matcher(std::u32string needle, bool ignore_case) : needle_(std::move(needle)), fold_(ignore_case) {
    for (char32_t& c : needle_) c = key(c);
    // failure_[i] is the length of the longest proper prefix of the needle that also ends at i;
    // "aabaa" gives 0, 1, 0, 1, 2. It must be built after folding, since feed() compares folded
    // characters.
    failure_.assign(needle_.size(), 0);
    for (std::size_t i = 1, k = 0; i < needle_.size(); ++i) {
      while (k > 0 && needle_[i] != needle_[k]) k = failure_[k - 1];
      if (needle_[i] == needle_[k]) ++k;
      failure_[i] = k;
    }
  }

  // Feeds one character; true when the needle has just been matched completely.
  bool feed(char32_t c) {
    // The needle must not be empty, which both searches check first. With "aab" and input "aaab",
    // the third 'a' falls back from 2 matched to 1, then extends to 2, and 'b' completes the
    // match.
    c = key(c);
    while (matched_ > 0 && needle_[matched_] != c) matched_ = failure_[matched_ - 1];
    if (needle_[matched_] == c) ++matched_;
    if (matched_ < needle_.size()) return false;
    matched_ = failure_[matched_ - 1];
    return true;
  }

  std::size_t size() const { return needle_.size(); }

 private:
  char32_t key(char32_t c) const { return fold_ ? fold_case(c) : c; }

  std::u32string needle_;
  bool fold_;
  std::vector<std::size_t> failure_;
  std::size_t matched_ = 0;
};

}  // namespace

std::optional<Index> search_forward(const Text& text, std::u32string_view needle, Index from,
                                    bool ignore_case) {
  if (needle.empty() || from >= text.size()) return std::nullopt;
  Matcher matcher(std::u32string(needle), ignore_case);
  for (Index block = from; block < text.size(); block += kBlock) {
    const std::u32string chars = text.u32(block, kBlock);
    for (std::size_t k = 0; k < chars.size(); ++k) {
      // The match ends at block + k and may have begun in an earlier block. Adding before
      // subtracting keeps the unsigned result from wrapping.
      if (matcher.feed(chars[k])) return block + k + 1 - matcher.size();
    }
  }
  return std::nullopt;
}

std::optional<Index> search_backward(const Text& text, std::u32string_view needle, Index before,
                                     bool ignore_case) {
  before = std::min(before, text.size());
  if (needle.empty() || needle.size() > before) return std::nullopt;
  // Matching the reversed needle while walking backwards finds the match that ends last.
  Matcher matcher(std::u32string(needle.rbegin(), needle.rend()), ignore_case);
  for (Index end = before; end > 0;) {
    const Index start = end - std::min(end, kBlock);
    const std::u32string chars = text.u32(start, end - start);
    for (std::size_t k = chars.size(); k-- > 0;) {
      // Reading backwards, the needle is complete at its first character, so this is where the
      // match starts. "ab" in "abcab" gives 3 with before = 5, but 0 with before = 4.
      if (matcher.feed(chars[k])) return start + k;
    }
    end = start;
  }
  return std::nullopt;
}

}  // namespace tui

#include "util/text/find_matches.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "base/utf8.h"
#include "tui/text/chars.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace plok {
namespace {

using tui::Index;

// Code points in well-formed UTF-8: the bytes that are not continuation bytes.
std::size_t code_points(const unsigned char* p, const unsigned char* end) {
  std::size_t count = 0;
#ifdef __SSE2__
  const __m128i below_lead = _mm_set1_epi8(static_cast<char>(0xC0));
  for (; end - p >= 16; p += 16) {
    // As signed bytes, continuation bytes (0x80-0xBF) are exactly those below 0xC0 (-64).
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    count += 16 - static_cast<std::size_t>(__builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, below_lead)))));
  }
#endif
  for (; p < end; ++p) count += !base::utf8::is_continuation(*p);
  return count;
}

// The bytes that can begin one character of the needle: up to three bytes, or any lead byte.
class ByteSet {
 public:
  ByteSet(char32_t c, bool match_case) {
    const char32_t key = match_case ? c : tui::fold_case(c);
    if (key >= 0x80) {
      // Nothing in ASCII folds to a non-ASCII key, so any lead byte may begin such a character.
      if (match_case) {
        add(lead_byte(key));
      } else {
        any_lead_byte_ = true;
      }
      return;
    }
    add(static_cast<unsigned char>(key));
    if (match_case || key < 'a' || key > 'z') return;
    add(static_cast<unsigned char>(key - 32));
    // The Kelvin sign and the long s fold to "k" and "s".
    if (key == 'k') add(0xE2);
    if (key == 's') add(0xC5);
  }

  // Whether every character it stands for is one ASCII byte.
  bool ascii_only() const {
    return !any_lead_byte_ && std::all_of(std::begin(bytes_), std::end(bytes_), [](unsigned char b) { return b < 0x80; });
  }
  bool contains(unsigned char b) const {
    return any_lead_byte_ ? b >= 0x80 : (b == bytes_[0] || b == bytes_[1] || b == bytes_[2]);
  }
#ifdef __SSE2__
  __m128i matches(__m128i v) const {
    if (any_lead_byte_) return _mm_cmplt_epi8(v, _mm_setzero_si128());
    return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(bytes_[0]))),
                                     _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(bytes_[1])))),
                        _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(bytes_[2]))));
  }
#endif

 private:
  static unsigned char lead_byte(char32_t c) { return static_cast<unsigned char>(base::to_utf8(c)[0]); }
  void add(unsigned char b) {
    if (count_ == 0) std::fill(std::begin(bytes_), std::end(bytes_), b);
    bytes_[count_++] = b;
  }

  unsigned char bytes_[3] = {0, 0, 0};
  int count_ = 0;
  bool any_lead_byte_ = false;
};

// Places where a match can begin. Skipping to them is what keeps a search of a large text fast:
// most of the text never reaches the matcher. When the needle's first two characters are single
// bytes, both are checked, which rules out far more places than the first alone.
class StartBytes {
 public:
  StartBytes(std::u32string_view needle, bool match_case) : first_(needle.front(), match_case) {
    if (needle.size() < 2) return;
    const ByteSet second(needle[1], match_case);
    if (first_.ascii_only() && second.ascii_only()) second_ = second;
  }

  // The first place in [p, end) where a match may begin, or `end`. A place whose second byte
  // lies beyond `end` counts, as the rest of the text is not known here.
  const unsigned char* find(const unsigned char* p, const unsigned char* end) const {
#ifdef __SSE2__
    for (; end - p >= 17; p += 16) {
      __m128i hits = first_.matches(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
      if (second_) hits = _mm_and_si128(hits, second_->matches(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1))));
      if (const int mask = _mm_movemask_epi8(hits); mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; p < end; ++p) {
      if (first_.contains(*p) && (!second_ || p + 1 == end || second_->contains(p[1]))) return p;
    }
    return end;
  }

 private:
  ByteSet first_;
  std::optional<ByteSet> second_;
};

// Knuth-Morris-Pratt over comparison keys: a match costs O(text + needle) however the text
// repeats itself.
class Matcher {
 public:
  explicit Matcher(const FindQuery& query)
      : fold_(!query.match_case), needle_(query.text), start_bytes_(query.text, query.match_case) {
    for (char32_t& c : needle_) c = key(c);
    failure_.assign(needle_.size(), 0);
    for (std::size_t i = 1, k = 0; i < needle_.size(); ++i) {
      while (k > 0 && needle_[i] != needle_[k]) k = failure_[k - 1];
      if (needle_[i] == needle_[k]) ++k;
      failure_[i] = k;
    }
  }

  std::size_t size() const { return needle_.size(); }
  bool idle() const { return matched_ == 0; }
  void reset() { matched_ = 0; }
  const StartBytes& start_bytes() const { return start_bytes_; }

  // Feeds one character; true when the needle has just been completed. After a match the
  // matcher starts afresh (no overlaps) unless `overlapping`.
  bool feed(char32_t c, bool overlapping) {
    c = key(c);
    while (matched_ > 0 && needle_[matched_] != c) matched_ = failure_[matched_ - 1];
    if (needle_[matched_] == c) ++matched_;
    if (matched_ < needle_.size()) return false;
    matched_ = overlapping ? failure_[matched_ - 1] : 0;
    return true;
  }

  bool equal(char32_t a, char32_t b) const { return key(a) == key(b); }

 private:
  char32_t key(char32_t c) const {
    if (!fold_) return c;
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return tui::fold_case(c);
  }

  bool fold_;
  std::u32string needle_;
  std::vector<std::size_t> failure_;
  std::size_t matched_ = 0;
  StartBytes start_bytes_;
};

struct ScanLimits {
  Index from = 0;
  Index start_limit = tui::Text::npos;  // only matches starting before this count
  std::size_t max_results = static_cast<std::size_t>(-1);
  bool overlapping = false;             // every occurrence instead of the matches
};

// Appends the match starts within `limits` to `out`, reading the text chunk by chunk.
void scan(const tui::Text& text, Matcher& matcher, const ScanLimits& limits, std::vector<Index>& out) {
  const std::size_t n = matcher.size();
  if (limits.from >= text.size() || limits.start_limit <= limits.from) return;
  const Index end = limits.start_limit >= text.size() - std::min(text.size(), n - 1)
                        ? text.size()
                        : limits.start_limit + n - 1;
  matcher.reset();
  std::size_t found = 0;
  Index index = limits.from;
  text.for_each_chunk(limits.from, end - limits.from, [&](std::string_view chunk) {
    const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
    const auto* const stop = p + chunk.size();
    while (p < stop) {
      if (matcher.idle()) {
        const unsigned char* next = matcher.start_bytes().find(p, stop);
        index += code_points(p, next);
        p = next;
        if (p == stop) break;
      }
      char32_t c = *p;
      if (c < 0x80) {
        ++p;
      } else {
        const int length = base::utf8::sequence_length(p, static_cast<std::size_t>(stop - p));
        c = base::utf8::decode(p, length);
        p += length;
      }
      ++index;
      if (matcher.feed(c, limits.overlapping)) {
        out.push_back(index - n);
        if (++found >= limits.max_results) return false;
      }
    }
    return true;
  });
}

std::vector<Index> scan_all(const tui::Text& text, const FindQuery& query) {
  std::vector<Index> starts;
  if (query.text.empty()) return starts;
  Matcher matcher(query);
  scan(text, matcher, {}, starts);
  return starts;
}

// After this many searches around an edit without finding the old matches again (a long run of
// a repeated letter shifted by an odd amount), the rest of the text is searched in one go.
constexpr int MAX_RESYNC_STEPS = 64;

}  // namespace

FindMatches::FindMatches(tui::Text text, FindQuery query)
    : text_(std::move(text)), query_(std::move(query)), starts_(scan_all(text_, query_)) {}

FindMatches::FindMatches(tui::Text text, FindQuery query, std::vector<Index> starts)
    : text_(std::move(text)), query_(std::move(query)), starts_(std::move(starts)) {}

// A greedy left-to-right search that is "free" at a position (not inside a match) continues
// exactly like a fresh search from there. So the matches before an edit stay, and after it the
// new text is searched only until both searches are free at the same place of the unchanged
// tail; from there on the old matches, shifted, are the new ones.
FindMatches FindMatches::updated(const tui::Text& text) const {
  if (text.same_tree(text_) || query_.text.empty()) return FindMatches(text, query_, starts_);
  const std::size_t n = query_.text.size();
  const std::size_t old_size = text_.size();
  const Index prefix = text_.common_prefix_length(text);
  const std::size_t suffix = std::min(text_.common_suffix_length(text), std::min(old_size, text.size()) - prefix);
  const Index edit_end = text.size() - suffix;  // in the new text
  const auto shift = [&](Index old_position) { return old_position - old_size + text.size(); };

  // Matches that end before the edit.
  const auto kept_end = prefix >= n ? std::upper_bound(starts_.begin(), starts_.end(), prefix - n) : starts_.begin();
  std::vector<Index> starts(starts_.begin(), kept_end);
  Index free_at = starts.empty() ? 0 : starts.back() + n;
  // No occurrence lies wholly between that match and the edit, or the old search had found it.
  const Index from = std::max(free_at, prefix + 1 >= n ? prefix + 1 - n : 0);

  Matcher matcher(query_);
  const std::size_t before = starts.size();
  scan(text, matcher, {.from = from, .start_limit = edit_end}, starts);
  if (starts.size() > before) free_at = starts.back() + n;
  free_at = std::max(free_at, edit_end);

  for (int step = 0; step < MAX_RESYNC_STEPS; ++step) {
    const Index old_free_at = free_at - text.size() + old_size;
    const auto next_old = std::lower_bound(starts_.begin(), starts_.end(), old_free_at);
    const bool old_inside_match = next_old != starts_.begin() && *(next_old - 1) + n > old_free_at;
    if (old_inside_match) {
      // Only occurrences overlapping that old match can come before the next old match.
      const std::size_t found_before = starts.size();
      scan(text, matcher, {.from = free_at, .start_limit = shift(*(next_old - 1) + n), .max_results = 1}, starts);
      if (starts.size() > found_before) {
        free_at = starts.back() + n;
        continue;
      }
    }
    starts.reserve(starts.size() + static_cast<std::size_t>(starts_.end() - next_old));
    for (auto it = next_old; it != starts_.end(); ++it) starts.push_back(shift(*it));
    return FindMatches(text, query_, std::move(starts));
  }
  scan(text, matcher, {.from = free_at}, starts);
  return FindMatches(text, query_, std::move(starts));
}

std::size_t FindMatches::count_ending_at_or_before(Index position) const {
  const std::size_t n = query_.text.size();
  if (n == 0 || position < n) return 0;
  return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), position - n) - starts_.begin());
}

std::optional<Index> FindMatches::next_occurrence(Index from) const {
  if (query_.text.empty()) return std::nullopt;
  const std::size_t n = query_.text.size();
  const auto next = std::lower_bound(starts_.begin(), starts_.end(), from);
  if (next != starts_.begin() && *(next - 1) + n > from) {
    // `from` lies inside a match: an occurrence overlapping it may come first.
    std::vector<Index> found;
    Matcher matcher(query_);
    scan(text_, matcher, {.from = from, .start_limit = *(next - 1) + n, .max_results = 1}, found);
    if (!found.empty()) return found.front();
  }
  if (next == starts_.end()) return std::nullopt;
  return *next;
}

std::optional<Index> FindMatches::previous_occurrence(Index before) const {
  const std::size_t n = query_.text.size();
  before = std::min(before, text_.size());
  const std::size_t ending = count_ending_at_or_before(before);
  if (ending == 0) return std::nullopt;
  // An occurrence ending later than the last such match overlaps it.
  const Index last = starts_[ending - 1];
  std::vector<Index> found;
  Matcher matcher(query_);
  scan(text_, matcher, {.from = last + 1, .start_limit = std::min(last + n, before - n + 1), .overlapping = true},
       found);
  return found.empty() ? last : found.back();
}

bool FindMatches::occurs_at(Index position) const {
  const std::size_t n = query_.text.size();
  if (n == 0 || position > text_.size() || text_.size() - position < n) return false;
  const std::u32string there = text_.u32(position, n);
  const Matcher matcher(query_);
  return std::equal(there.begin(), there.end(), query_.text.begin(),
                    [&](char32_t a, char32_t b) { return matcher.equal(a, b); });
}

std::shared_ptr<const FindMatches> find_matches(const tui::Text& text, const FindQuery& query) {
  static std::mutex mutex;
  static std::shared_ptr<const FindMatches> last;
  const std::lock_guard lock(mutex);
  if (last == nullptr || last->query() != query) {
    last = std::make_shared<const FindMatches>(text, query);
  } else if (!last->text().same_tree(text)) {
    last = std::make_shared<const FindMatches>(last->updated(text));
  }
  return last;
}

std::vector<std::size_t> find_matches_in(std::u32string_view text, const FindQuery& query) {
  std::vector<std::size_t> starts;
  if (query.text.empty()) return starts;
  Matcher matcher(query);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (matcher.feed(text[i], false)) starts.push_back(i + 1 - matcher.size());
  }
  return starts;
}

}  // namespace plok

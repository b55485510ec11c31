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

// Set bits of a 16-bit mask, without the library call __builtin_popcount is for the base x86-64.
inline unsigned bits16(unsigned x) {
  x -= (x >> 1) & 0x5555u;
  x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
  x = (x + (x >> 4)) & 0x0F0Fu;
  return (x + (x >> 8)) & 0x1Fu;
}

#ifdef __SSE2__
// The sum of the 16 byte lanes.
inline std::size_t byte_sum(__m128i lanes) {
  const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
  return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
}
#endif

// Code points in well-formed UTF-8: the bytes that are not continuation bytes.
std::size_t code_points(const unsigned char* p, const unsigned char* end) {
  std::size_t count = 0;
#ifdef __SSE2__
  const __m128i below_lead = _mm_set1_epi8(static_cast<char>(0xC0));
  for (; end - p >= 16; p += 16) {
    // As signed bytes, continuation bytes (0x80-0xBF) are exactly those below 0xC0 (-64).
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    count += 16 - bits16(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, below_lead))));
  }
#endif
  for (; p < end; ++p) count += !base::utf8::is_continuation(*p);
  return count;
}

// The bytes that can begin one character of the needle: up to three bytes, or any lead byte.
class ByteSet {
 public:
  ByteSet(char32_t c, bool match_case) {
    collect(c, match_case);
#ifdef __SSE2__
    for (int i = 0; i < 3; ++i) lanes_[i] = _mm_set1_epi8(static_cast<char>(bytes_[i]));
#endif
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
    return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lanes_[0]), _mm_cmpeq_epi8(v, lanes_[1])),
                        _mm_cmpeq_epi8(v, lanes_[2]));
  }
#endif

 private:
  void collect(char32_t c, bool match_case) {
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

  static unsigned char lead_byte(char32_t c) { return static_cast<unsigned char>(base::to_utf8(c)[0]); }
  void add(unsigned char b) {
    if (count_ == 0) std::fill(std::begin(bytes_), std::end(bytes_), b);
    bytes_[count_++] = b;
  }

  unsigned char bytes_[3] = {0, 0, 0};
  int count_ = 0;
  bool any_lead_byte_ = false;
#ifdef __SSE2__
  __m128i lanes_[3];  // each of bytes_ in every lane
#endif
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
      if (const unsigned mask = places(p); mask != 0) return p + __builtin_ctz(mask);
    }
#endif
    for (; p < end; ++p) {
      if (place_at(p, end)) return p;
    }
    return end;
  }

  bool place_at(const unsigned char* p, const unsigned char* end) const {
    return first_.contains(*p) && (!second_ || p + 1 == end || second_->contains(p[1]));
  }

#ifdef __SSE2__
  // 0xFF in each lane of v that may begin a match, by its first byte alone.
  __m128i first_matches(__m128i v) const { return first_.matches(v); }
  // The places among the 16 bytes at p, as a bit mask; reads a 17th byte when a second is checked.
  unsigned places(const unsigned char* p) const {
    __m128i hits = first_.matches(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    if (second_) hits = _mm_and_si128(hits, second_->matches(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1))));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
  }
#endif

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
    ascii_ = std::all_of(needle_.begin(), needle_.end(), [](char32_t c) { return c < 0x80; });
    // The Kelvin sign and the long s fold to "k" and "s".
    folds_into_ascii_ = fold_ && needle_.find_first_of(U"ks") != std::u32string::npos;
    failure_.assign(needle_.size(), 0);
    for (std::size_t i = 1, k = 0; i < needle_.size(); ++i) {
      while (k > 0 && needle_[i] != needle_[k]) k = failure_[k - 1];
      if (needle_[i] == needle_[k]) ++k;
      failure_[i] = k;
    }
  }

  std::size_t size() const { return needle_.size(); }
  // Whether the needle is ASCII, so that occurrences made of ASCII bytes can be compared byte
  // for byte.
  bool ascii() const { return ascii_; }
  enum class Bytes { DIFFER, EQUAL, UNSURE };
  // Whether the ASCII needle occurs at p, whose n bytes are readable. UNSURE when a byte there
  // begins a character that may fold into the needle's (the Kelvin sign, the long s).
  Bytes ascii_equal(const unsigned char* p) const {
    for (std::size_t i = 0; i < needle_.size(); ++i) {
      if (p[i] >= 0x80) return folds_into_ascii_ ? Bytes::UNSURE : Bytes::DIFFER;
      const unsigned char b = fold_ && p[i] >= 'A' && p[i] <= 'Z' ? p[i] + 32 : p[i];
      if (b != needle_[i]) return Bytes::DIFFER;
    }
    return Bytes::EQUAL;
  }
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

  // Whether the needle occurs at `position` of `text`.
  bool occurs_at(const tui::Text& text, Index position) const {
    if (position > text.size() || text.size() - position < needle_.size()) return false;
    std::size_t i = 0;
    text.for_each_chunk(position, needle_.size(), [&](std::string_view chunk) {
      const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
      const auto* const stop = p + chunk.size();
      while (p < stop) {
        const int length = *p < 0x80 ? 1 : base::utf8::sequence_length(p, static_cast<std::size_t>(stop - p));
        if (key(length == 1 ? *p : base::utf8::decode(p, length)) != needle_[i]) return false;
        p += length;
        ++i;
      }
      return true;
    });
    return i == needle_.size();
  }

  // The lengths of the needle's borders (its proper prefixes that are also suffixes), longest
  // first: where one occurrence can begin inside another.
  std::vector<std::size_t> borders() const {
    std::vector<std::size_t> lengths;
    if (needle_.empty()) return lengths;
    for (std::size_t b = failure_.back(); b > 0; b = failure_[b - 1]) lengths.push_back(b);
    return lengths;
  }

 private:
  char32_t key(char32_t c) const {
    if (!fold_) return c;
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return tui::fold_case(c);
  }

  bool fold_;
  bool ascii_ = false;
  bool folds_into_ascii_ = false;
  std::u32string needle_;
  std::vector<std::size_t> failure_;
  std::size_t matched_ = 0;
  StartBytes start_bytes_;
};

struct ScanLimits {
  Index from = 0;
  Index start_limit = tui::Text::npos;  // only matches starting before this count
  bool overlapping = false;             // every occurrence instead of the matches
};

// scan() for an ASCII needle: the places where a match may begin are taken 16 bytes at a time
// and compared byte for byte, with the index of each counted from the continuation bytes
// before it. A place too near a chunk's end to compare there, or holding a character that may
// fold into the needle's, is checked in the text.
template <typename OnMatch>
void scan_ascii(const tui::Text& text, const Matcher& matcher, const ScanLimits& limits, Index end, OnMatch&& on_match) {
  const std::size_t n = matcher.size();
  const std::size_t step = limits.overlapping ? 1 : n;
  Index free = limits.from;  // no match may begin before
  Index chunk_start = limits.from;
  text.for_each_chunk(limits.from, end - limits.from, [&](std::string_view chunk) {
    const auto* const p = reinterpret_cast<const unsigned char*>(chunk.data());
    const std::size_t size = chunk.size();
    std::size_t continuations = 0;  // before the bytes being looked at
    bool go_on = true;
    const auto consider = [&](std::size_t byte, std::size_t continuations_before) {
      const Index at = chunk_start + byte - continuations_before;
      if (at >= limits.start_limit) return go_on = false;
      if (at < free) return true;
      const Matcher::Bytes bytes = byte + n <= size ? matcher.ascii_equal(p + byte) : Matcher::Bytes::UNSURE;
      if (bytes == Matcher::Bytes::EQUAL || (bytes == Matcher::Bytes::UNSURE && matcher.occurs_at(text, at))) {
        free = at + step;
        go_on = on_match(at);
      }
      return go_on;
    };
    std::size_t byte = 0;
#ifdef __SSE2__
    const __m128i below_lead = _mm_set1_epi8(static_cast<char>(0xC0));
    for (; byte + 17 <= size; byte += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + byte));
      const unsigned tails = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, below_lead)));
      for (unsigned places = matcher.start_bytes().places(p + byte); places != 0; places &= places - 1) {
        const unsigned i = static_cast<unsigned>(__builtin_ctz(places));
        if (!consider(byte + i, continuations + (tails == 0 ? 0 : bits16(tails & ((1u << i) - 1))))) return false;
      }
      if (tails != 0) continuations += bits16(tails);
    }
#endif
    for (; byte < size; ++byte) {
      if (base::utf8::is_continuation(p[byte])) {
        ++continuations;
      } else if (matcher.start_bytes().place_at(p + byte, p + size) && !consider(byte, continuations)) {
        return false;
      }
    }
    chunk_start += size - continuations;
    return true;
  });
}

// Calls `on_match` with the match starts within `limits` in order, reading the text chunk by
// chunk, until it returns false.
template <typename OnMatch>
void scan(const tui::Text& text, Matcher& matcher, const ScanLimits& limits, OnMatch&& on_match) {
  const std::size_t n = matcher.size();
  if (limits.from >= text.size() || limits.start_limit <= limits.from) return;
  const Index end = limits.start_limit >= text.size() - std::min(text.size(), n - 1)
                        ? text.size()
                        : limits.start_limit + n - 1;
  if (matcher.ascii()) {
    scan_ascii(text, matcher, limits, end, on_match);
    return;
  }
  matcher.reset();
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
      if (matcher.feed(c, limits.overlapping) && !on_match(index - n)) return false;
    }
    return true;
  });
}

// The first match start within `limits`.
std::optional<Index> scan_first(const tui::Text& text, Matcher& matcher, const ScanLimits& limits) {
  std::optional<Index> found;
  scan(text, matcher, limits, [&](Index start) {
    found = start;
    return false;
  });
  return found;
}

// Cuts a stretch of text, given its match starts in order, into blocks of about `block_chars`
// characters. A block ends only where no match covers the text. A block keeps its starts when
// they are few; the text of one with more is searched again when they are asked for.
class BlockBuilder {
 public:
  BlockBuilder(Index from, std::size_t needle, std::size_t block_chars)
      : block_start_(from), free_(from), needle_(needle), block_chars_(block_chars), max_kept_(block_chars / 32) {}

  // Where the last match ends (or the stretch begins): no match covers the text from there.
  Index free() const { return free_; }

  // The next match start, at or after free().
  bool add(Index start) {
    if (start - block_start_ >= block_chars_) cut_before(start);
    if (++count_ <= max_kept_) {
      starts_.push_back(static_cast<std::uint32_t>(start - block_start_));
    } else if (!starts_.empty()) {
      starts_ = {};
    }
    free_ = start + needle_;
    return true;
  }

  // The characters from `at`, at or after free(), that fit into the block holding it.
  std::size_t room_at(Index at) {
    cut_before(at);
    return block_start_ + block_chars_ - at;
  }
  // Whether the block being built lists its starts, and still would with `more` matches.
  bool lists_starts(std::size_t more = 0) const { return count_ + more <= max_kept_; }
  // `count` matches of a one-character find text before `end`, all after free() and within
  // room_at(free()), counted without their starts.
  void add_counted(std::size_t count, Index end) {
    count_ += count;
    if (!starts_.empty() && !lists_starts()) starts_ = {};
    free_ = end;
  }

  // Ends the stretch at `at`, at or after free(). A short last block joins the one before.
  void close(Index at) {
    cut_before(at);
    if (at == block_start_) return;
    if (at - block_start_ < block_chars_ / 2 && !blocks_.empty()) {
      const MatchBlocks::NodePtr last = blocks_.back();
      blocks_.pop_back();
      const std::size_t count = last->count() + count_;
      std::vector<std::uint32_t> starts;
      if (last->keeps_starts() && starts_.size() == count_ && count <= max_kept_) {
        starts = last->starts();
        for (const std::uint32_t start : starts_) starts.push_back(static_cast<std::uint32_t>(last->chars() + start));
      }
      blocks_.push_back(MatchBlocks::block(last->chars() + at - block_start_, count, std::move(starts)));
      starts_.clear();
      count_ = 0;
      block_start_ = at;
      return;
    }
    emit(at);
  }

  // A block taken whole from other matches; the stretch before it must be closed.
  void append(const MatchBlocks::NodePtr& block) {
    blocks_.push_back(block);
    block_start_ += block->chars();
    free_ = std::max(free_, block_start_);
  }

  MatchBlocks build() const { return MatchBlocks::from_blocks(blocks_); }

 private:
  // Ends blocks while they reach their length before `at`, which no match covers.
  [[gnu::noinline]] void cut_before(Index at) {
    while (at - block_start_ >= block_chars_) emit(std::max(free_, block_start_ + block_chars_));
  }

  void emit(Index to) {
    blocks_.push_back(MatchBlocks::block(to - block_start_, count_, std::move(starts_)));
    starts_.clear();
    starts_.reserve(std::min(count_, max_kept_));  // the next block is likely alike
    count_ = 0;
    block_start_ = to;
  }

  Index block_start_;
  Index free_;
  std::size_t needle_;
  std::size_t block_chars_;
  std::size_t max_kept_;
  std::size_t count_ = 0;
  std::vector<std::uint32_t> starts_;
  std::vector<MatchBlocks::NodePtr> blocks_;
};

// The whole-text search for a find text of one ASCII character, which the first letter typed
// into the find field asks for and which may have millions of matches. Every byte that can
// begin one is one (a single character cannot overlap itself), except a non-ASCII character
// that may fold into it, so the matches of a stretch inside one block are counted 16 bytes at a
// time without being listed; only where a block keeps its starts, or a lead byte needs a look,
// are they taken one by one.
void scan_one_ascii_char(const tui::Text& text, const Matcher& matcher, BlockBuilder& builder) {
  const StartBytes& start_bytes = matcher.start_bytes();
  Index chunk_start = 0;
  text.for_each_chunk(0, text.size(), [&](std::string_view chunk) {
    const auto* const p = reinterpret_cast<const unsigned char*>(chunk.data());
    const std::size_t size = chunk.size();
    std::size_t continuations = 0;  // before the bytes being looked at
    const auto add_one = [&](std::size_t byte, std::size_t continuations_before) {
      const Index at = chunk_start + byte - continuations_before;
      if (p[byte] < 0x80 || matcher.occurs_at(text, at)) builder.add(at);
    };
    std::size_t byte = 0;
#ifdef __SSE2__
    // Up to 255 steps, so that a byte counter of each lane cannot overflow.
    constexpr std::size_t MAX_STRETCH = 255 * 16;
    const __m128i below_lead = _mm_set1_epi8(static_cast<char>(0xC0));
    while (size - byte >= 16) {
      const Index at = chunk_start + byte - continuations;
      const std::size_t stretch = std::min({size - byte, builder.room_at(at), MAX_STRETCH}) & ~std::size_t{15};
      if (stretch == 0) {
        // Too near the block's end for a whole step.
        if (base::utf8::is_continuation(p[byte])) {
          ++continuations;
        } else if (start_bytes.place_at(p + byte, p + size)) {
          add_one(byte, continuations);
        }
        ++byte;
        continue;
      }
      if (!builder.lists_starts()) {
        __m128i matches = _mm_setzero_si128();
        __m128i tails = _mm_setzero_si128();
        __m128i non_ascii = _mm_setzero_si128();
        for (std::size_t i = byte; i < byte + stretch; i += 16) {
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
          const __m128i hits = start_bytes.first_matches(v);
          matches = _mm_sub_epi8(matches, hits);
          tails = _mm_sub_epi8(tails, _mm_cmplt_epi8(v, below_lead));
          non_ascii = _mm_or_si128(non_ascii, _mm_and_si128(hits, v));
        }
        if (_mm_movemask_epi8(non_ascii) == 0) {
          const std::size_t tail_count = byte_sum(tails);
          builder.add_counted(byte_sum(matches), at + stretch - tail_count);
          byte += stretch;
          continuations += tail_count;
          continue;
        }
      }
      for (const std::size_t stop = byte + stretch; byte < stop; byte += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + byte));
        unsigned places = static_cast<unsigned>(_mm_movemask_epi8(start_bytes.first_matches(v)));
        if (_mm_movemask_epi8(v) == 0) {
          // All ASCII: a byte's index is its offset.
          const Index base = chunk_start + byte - continuations;
          if (places != 0 && !builder.lists_starts(bits16(places))) {
            builder.add_counted(bits16(places), base + 16);
            continue;
          }
          for (; places != 0; places &= places - 1) builder.add(base + static_cast<unsigned>(__builtin_ctz(places)));
          continue;
        }
        const unsigned tail_mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, below_lead)));
        for (; places != 0; places &= places - 1) {
          const unsigned i = static_cast<unsigned>(__builtin_ctz(places));
          add_one(byte + i, continuations + bits16(tail_mask & ((1u << i) - 1)));
        }
        continuations += bits16(tail_mask);
      }
    }
#endif
    for (; byte < size; ++byte) {
      if (base::utf8::is_continuation(p[byte])) {
        ++continuations;
      } else if (start_bytes.place_at(p + byte, p + size)) {
        add_one(byte, continuations);
      }
    }
    chunk_start += size - continuations;
    return true;
  });
}

MatchBlocks scan_all(const tui::Text& text, const FindQuery& query, std::size_t block_chars) {
  if (query.text.empty()) return {};
  Matcher matcher(query);
  BlockBuilder builder(0, query.text.size(), block_chars);
  if (query.text.size() == 1 && matcher.ascii()) {
    scan_one_ascii_char(text, matcher, builder);
  } else {
    scan(text, matcher, {}, [&](Index start) { return builder.add(start); });
  }
  builder.close(text.size());
  return builder.build();
}

// An extended find text is checked at each candidate place instead of searching the text when
// there are fewer candidates than one per this many characters: a check in the tree costs about
// as much as searching that many.
constexpr std::size_t CHARS_PER_CHECK = 2048;

}  // namespace

FindMatches::FindMatches(tui::Text text, FindQuery query, std::size_t block_chars)
    : text_(std::move(text)),
      query_(std::move(query)),
      block_chars_(std::max<std::size_t>(block_chars, 1)),
      blocks_(scan_all(text_, query_, block_chars_)) {}

FindMatches::FindMatches(tui::Text text, FindQuery query, std::size_t block_chars, MatchBlocks blocks)
    : text_(std::move(text)), query_(std::move(query)), block_chars_(block_chars), blocks_(std::move(blocks)) {}

// A greedy left-to-right search that is "free" at a position (not inside a match) continues
// exactly like a fresh search from there, and every block boundary is such a place. So the
// blocks that end before the first place whose occurrence the edit can change stay; the new
// text is searched from there until the search is free at an old boundary in the unchanged
// tail, and the old blocks from that boundary on, shifted, are the new ones.
FindMatches FindMatches::updated(const tui::Text& text) const {
  if (text.same_tree(text_) || query_.text.empty()) return FindMatches(text, query_, block_chars_, blocks_);
  const std::size_t n = query_.text.size();
  const std::size_t old_size = text_.size();
  const std::size_t new_size = text.size();
  const Index prefix = text_.common_prefix_length(text);
  const std::size_t suffix = std::min(text_.common_suffix_length(text), std::min(old_size, new_size) - prefix);
  const auto to_new = [&](Index old_position) { return old_position - old_size + new_size; };
  const auto to_old = [&](Index new_position) { return new_position - new_size + old_size; };

  // An occurrence ending inside the common prefix is the same in both texts.
  const Index from = blocks_.boundary_at_or_before(prefix + 1 >= n ? prefix + 1 - n : 0);
  Matcher matcher(query_);
  BlockBuilder builder(from, n, block_chars_);
  Index scanned = from;
  Index old_boundary = blocks_.boundary_at_or_after(std::max(from, old_size - suffix));
  for (;;) {
    const Index boundary = to_new(old_boundary);
    scan(text, matcher, {.from = scanned, .start_limit = boundary}, [&](Index start) { return builder.add(start); });
    scanned = std::max(boundary, builder.free());
    if (scanned == boundary) break;
    old_boundary = blocks_.boundary_at_or_after(to_old(scanned));
  }
  builder.close(scanned);
  const MatchBlocks blocks = MatchBlocks::join(MatchBlocks::join(blocks_.before(from), builder.build()),
                                               blocks_.after(old_boundary));
  return FindMatches(text, query_, block_chars_, blocks);
}

// An occurrence of the longer text begins with one of the shorter text at the same place, and
// that one is either a match or begins inside the match before it, where a border of the
// shorter text ends it. Those places are the candidates, checked in order.
FindMatches FindMatches::extended(const FindQuery& longer) const {
  if (query_.text.empty()) return FindMatches(text_, longer, block_chars_);
  const std::vector<std::size_t> borders = Matcher(query_).borders();
  const std::size_t candidates = count() * (1 + borders.size());
  if (candidates > text_.size() / CHARS_PER_CHECK) return FindMatches(text_, longer, block_chars_);
  const std::size_t n = query_.text.size();
  const Matcher matcher(longer);
  BlockBuilder builder(0, longer.text.size(), block_chars_);
  blocks_.for_each_block(0, text_.size(), [&](const MatchBlocks::Place& block) {
    if (block.block().count() == 0 && builder.free() <= block.start) {
      builder.close(block.start);
      // A block of the shorter query's is one of the longer's: same length, no match.
      builder.append(*block.node);
      return;
    }
    const auto check = [&](Index place) {
      if (place >= builder.free() && matcher.occurs_at(text_, place)) builder.add(place);
    };
    for (const std::uint32_t start : block_starts(block)) {
      check(block.start + start);
      for (const std::size_t border : borders) check(block.start + start + n - border);
    }
  });
  builder.close(text_.size());
  return FindMatches(text_, longer, block_chars_, builder.build());
}

std::vector<std::uint32_t> FindMatches::block_starts(const MatchBlocks::Place& place) const {
  if (place.block().keeps_starts()) return place.block().starts();
  std::vector<std::uint32_t> starts;
  starts.reserve(place.block().count());
  Matcher matcher(query_);
  scan(text_, matcher, {.from = place.start, .start_limit = place.start + place.block().chars()}, [&](Index start) {
    starts.push_back(static_cast<std::uint32_t>(start - place.start));
    return true;
  });
  return starts;
}

std::size_t FindMatches::count_before(Index position) const {
  if (position >= blocks_.chars()) return count();
  const MatchBlocks::Place place = blocks_.block_at(position);
  if (place.block().count() == 0) return place.before;
  const std::vector<std::uint32_t> starts = block_starts(place);
  return place.before +
         static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), position - place.start) - starts.begin());
}

Index FindMatches::start(std::size_t rank) const {
  const MatchBlocks::Place place = blocks_.block_with(rank);
  return place.start + block_starts(place)[rank - place.before];
}

std::vector<Index> FindMatches::starts_between(Index from, Index to) const {
  std::vector<Index> starts;
  blocks_.for_each_block(from, to, [&](const MatchBlocks::Place& place) {
    if (place.block().count() == 0) return;
    for (const std::uint32_t relative : block_starts(place)) {
      const Index start = place.start + relative;
      if (start >= from && start < to) starts.push_back(start);
    }
  });
  return starts;
}

std::size_t FindMatches::count_ending_at_or_before(Index position) const {
  const std::size_t n = query_.text.size();
  if (n == 0 || position < n) return 0;
  return count_before(position - n + 1);
}

std::optional<Index> FindMatches::next_occurrence(Index from) const {
  if (query_.text.empty()) return std::nullopt;
  const std::size_t n = query_.text.size();
  const std::size_t before = count_before(from);
  if (before > 0) {
    // `from` may lie inside a match: an occurrence overlapping it may come first.
    if (const Index previous = start(before - 1); previous + n > from) {
      Matcher matcher(query_);
      if (const auto found = scan_first(text_, matcher, {.from = from, .start_limit = previous + n})) return found;
    }
  }
  if (before == count()) return std::nullopt;
  return start(before);
}

std::optional<Index> FindMatches::previous_occurrence(Index before) const {
  const std::size_t n = query_.text.size();
  before = std::min(before, text_.size());
  const std::size_t ending = count_ending_at_or_before(before);
  if (ending == 0) return std::nullopt;
  // An occurrence ending later than the last such match overlaps it.
  const Index last = start(ending - 1);
  std::optional<Index> found;
  Matcher matcher(query_);
  scan(text_, matcher, {.from = last + 1, .start_limit = std::min(last + n, before - n + 1), .overlapping = true},
       [&](Index start) {
         found = start;
         return true;
       });
  return found ? *found : last;
}

bool FindMatches::occurs_at(Index position) const {
  return !query_.text.empty() && Matcher(query_).occurs_at(text_, position);
}

namespace {

bool extends(const FindQuery& longer, const FindQuery& shorter) {
  return longer.match_case == shorter.match_case && !shorter.text.empty() && longer.text.size() > shorter.text.size() &&
         longer.text.starts_with(shorter.text);
}

// The last answers, newest first: the matches a find text typed back needs again, and those a
// find text typed further starts from.
class MatchesCache {
 public:
  std::shared_ptr<const FindMatches> get(const tui::Text& text, const FindQuery& query) {
    std::shared_ptr<const FindMatches> found;
    const auto same = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->query() == query; });
    if (same != entries_.end()) {
      found = *same;
      entries_.erase(same);
      if (!found->text().same_tree(text)) found = std::make_shared<const FindMatches>(found->updated(text));
    } else {
      found = std::make_shared<const FindMatches>(from_shorter(text, query));
    }
    entries_.insert(entries_.begin(), found);
    trim();
    return found;
  }

 private:
  // Up to this many answers, and beyond the newest no more than this many matches in all.
  static constexpr std::size_t MAX_ENTRIES = 8;
  static constexpr std::size_t MAX_KEPT_MATCHES = std::size_t{8} << 20;

  FindMatches from_shorter(const tui::Text& text, const FindQuery& query) const {
    const std::shared_ptr<const FindMatches>* best = nullptr;
    for (const auto& e : entries_) {
      if (extends(query, e->query()) && (!best || e->query().text.size() > (*best)->query().text.size())) best = &e;
    }
    if (!best) return FindMatches(text, query);
    return (*best)->updated(text).extended(query);
  }

  void trim() {
    std::size_t kept = 0;
    for (std::size_t i = 1; i < entries_.size(); ++i) {
      kept += entries_[i]->count();
      if (i >= MAX_ENTRIES || kept > MAX_KEPT_MATCHES) {
        entries_.resize(i);
        return;
      }
    }
  }

  std::vector<std::shared_ptr<const FindMatches>> entries_;
};

}  // namespace

std::shared_ptr<const FindMatches> find_matches(const tui::Text& text, const FindQuery& query) {
  static std::mutex mutex;
  static MatchesCache cache;
  const std::lock_guard lock(mutex);
  return cache.get(text, query);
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

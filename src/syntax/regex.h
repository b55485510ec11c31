#pragma once
// PCRE2 (32-bit code units, so offsets are code points) with UTF + UCP and JIT. Compiled
// patterns are shared through a process-wide cache keyed by pattern and options.
#include <atomic>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/word_pattern.h"

namespace syntax {

struct RegexOptions {
  bool case_sensitive = true;
  bool extended = false;
  bool dupnames = false;
  bool anchored = false;

  std::uint32_t pcre2_flags() const;
};

class RegexError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The groups of one match: offsets in code points; an unset group is {NPOS, NPOS}.
struct MatchGroups {
  static constexpr std::size_t NPOS = static_cast<std::size_t>(-1);
  std::vector<std::size_t> offsets;  // 2 per group, group 0 first

  std::size_t start() const { return offsets[0]; }
  std::size_t end() const { return offsets[1]; }
  std::size_t group_count() const { return offsets.size() / 2; }
  bool has_group(std::size_t g) const { return g < group_count() && offsets[2 * g] != NPOS; }
};

// Which code units occur in a subject: bit c for c < 255, bit 255 for every larger one.
using UnitSet = std::bitset<256>;
UnitSet units_of(std::u32string_view subject);
// Letters, digits and the underscore of ASCII: what a word is made of in a text of ASCII only.
inline bool ascii_word_unit(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

class Regex {
 public:
  // Throws RegexError with PCRE2's message when the pattern does not compile.
  static std::shared_ptr<const Regex> compile(std::string_view utf8_pattern, RegexOptions options);
  // Same, through the process-wide cache.
  static std::shared_ptr<const Regex> cached(std::string_view utf8_pattern, RegexOptions options);
  // Through the cache, compiled only when first needed: most patterns of a language never run on
  // a given text. One that does not compile never matches; compiles() tells.
  static std::shared_ptr<const Regex> deferred(std::string_view utf8_pattern, RegexOptions options);

  // Compiles now if not yet done; false, with PCRE2's message in `error`, when the pattern does not
  // compile.
  bool compiles(std::string* error = nullptr) const;

  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  // A small process-unique number, used to index per-line search caches.
  std::uint32_t id() const { return id_; }
  const std::string& pattern() const { return pattern_; }
  RegexOptions options() const { return options_; }

  // Leftmost match at or after `from` in the whole subject (lookbehind sees what precedes
  // `from`), starting at or before `start_limit`. The subject must be valid UTF-32.
  // Resource-limit failures count as no match.
  bool search(std::u32string_view subject, std::size_t from, MatchGroups& out,
              std::size_t start_limit = MatchGroups::NPOS) const;

  // False when no match can start at or after `from`, judged from the units that may begin a
  // match and from the pattern being anchored; saves the search for most lines.
  bool may_match(const UnitSet& subject_units, std::size_t subject_length, std::size_t from) const {
    const Filter& f = filter();
    if (f.never || (f.anchored && from > 0)) return false;
    if (subject_length - from < f.min_length) return false;
    return !f.first_units || (*f.first_units & subject_units).any();
  }

  // A unit below 255 that every match contains, when the pattern says so and folds no case;
  // -1 otherwise. A text without it has no match.
  int required_unit() const { return filter().required_unit; }

  // For a keyword pattern that WordPattern understands (and that is case-sensitive and
  // unanchored), that reading of it, which on ASCII text matches as the regex does; else null.
  const WordPattern* word_pattern() const { return words_.get(); }
  bool is_word_list() const { return words_ != nullptr; }

  // The number of the named group; with duplicate names the one that took part in `match`.
  // Returns -1 when there is no such group.
  int group_number(std::string_view name, const MatchGroups& match) const;

 private:
  // What rules a search out before it runs.
  struct Filter {
    bool never = false;  // the pattern does not compile
    bool anchored = false;
    std::size_t min_length = 0;
    int required_unit = -1;
    std::unique_ptr<UnitSet> first_units;  // null when any unit may begin a match
  };

  Regex(std::string pattern, RegexOptions options, std::uint32_t id);
  static std::shared_ptr<const Regex> from_cache(std::string_view utf8_pattern, RegexOptions options);

  const Filter& filter() const {
    if (!filter_ready_.load(std::memory_order_acquire)) ensure_compiled();
    return filter_;
  }
  // The compiled code, null when the pattern does not compile.
  void* ensure_compiled() const;
  void compile_now() const;
  void read_filter() const;
  // The code to match with: a JIT-compiled copy once the pattern has run often enough to repay
  // the compilation (judged from the searches and the length of subject they may scan), the
  // interpreter's before.
  void* code_for_match(std::size_t subject_length) const;

  std::string pattern_;
  RegexOptions options_;
  std::uint32_t id_;
  std::unique_ptr<const WordPattern> words_;  // null unless the pattern is such a list

  mutable std::once_flag compiled_;
  mutable std::atomic<bool> filter_ready_{false};
  mutable void* code_ = nullptr;  // pcre2_code_32
  mutable std::string error_;
  mutable Filter filter_;
  mutable std::atomic<std::uint32_t> searches_{0};
  mutable std::once_flag jit_compiled_;
  mutable std::atomic<void*> jit_code_{nullptr};
};

// Largest id handed out so far plus one.
std::uint32_t regex_id_limit();

// Backslash-escapes every ASCII punctuation character so the text matches literally.
std::string regex_escape(std::string_view text);

}  // namespace syntax

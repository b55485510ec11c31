// Wraps the 32-bit form of PCRE2 for searching decoded text, so offsets count code points. Regex
// objects are made fresh or shared through a process-wide cache, and deferred ones compile at the
// first use that needs the engine. Compiling also collects filter facts about what a match must
// look like, published through filter_ready_. A search picks interpreted or machine code, matches
// into per-thread scratch and copies the offsets out, which lets threads share one object. The
// width macro has to be defined before pcre2.h is included.
#define PCRE2_CODE_UNIT_WIDTH 32
#include "syntax/regex.h"

#include <pcre2.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "base/utf8.h"

namespace syntax {
namespace {

// Each new Regex takes the next number, so regex_id_limit is one above the highest id handed out.
std::atomic<std::uint32_t> next_id{0};

// Pair 0 is the whole match, which leaves room for groups 1 to 127.
constexpr std::uint32_t OVECTOR_PAIRS = 128;
// Bounds the backtracking of a single match; a search that exceeds it reports no match.
constexpr std::uint32_t MATCH_LIMIT = 5'000'000;
// Compiling to machine code costs about as much as this many searches with the interpreter save.
constexpr std::uint32_t JIT_AFTER_SEARCHES = 64;
// A search of this many units of subject counts as one more search towards that.
constexpr std::size_t UNITS_PER_SEARCH = 128;

// Per-thread scratch so that matching allocates nothing.
struct MatchScratch {
  pcre2_match_data* data = pcre2_match_data_create(OVECTOR_PAIRS, nullptr);
  // Must stay declared before the contexts: members initialise in declaration order, and
  // make_context reads this pointer.
  pcre2_jit_stack* jit_stack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
  pcre2_match_context* context = make_context();
  pcre2_match_context* limited = make_context();  // with an offset limit set for each search

  pcre2_match_context* make_context() {
    pcre2_match_context* c = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(c, MATCH_LIMIT);
    // With a null callback PCRE2 takes the last argument as the stack itself.
    pcre2_jit_stack_assign(c, nullptr, jit_stack);
    return c;
  }
  ~MatchScratch() {
    pcre2_match_context_free(context);
    pcre2_match_context_free(limited);
    pcre2_jit_stack_free(jit_stack);
    pcre2_match_data_free(data);
  }
};

MatchScratch& scratch() {
  thread_local MatchScratch s;
  return s;
}

pcre2_code* as_code(void* p) { return static_cast<pcre2_code*>(p); }

// Whether some inline option setting turns caseless matching on (or may, after a reset); the
// pattern's information does not tell which of its units fold case.
bool sets_caseless(std::string_view pattern) {
  // (?i) and (?x^ count, whereas (?x-i) stops at the minus and (?: at the colon. An escaped
  // parenthesis followed by ?i is a false hit, which costs only the required-unit filter.
  for (std::size_t at = pattern.find("(?"); at != std::string_view::npos; at = pattern.find("(?", at + 2)) {
    for (std::size_t i = at + 2; i < pattern.size(); ++i) {
      const char c = pattern[i];
      if (c == '-') break;  // what follows turns options off
      if (c == 'i' || c == '^') return true;
      if (!std::isalpha(static_cast<unsigned char>(c))) break;
    }
  }
  return false;
}

}  // namespace

std::uint32_t RegexOptions::pcre2_flags() const {
  // These flags are also part of the cache key, so an option that affects compilation must show up
  // here, or different regexes would share an entry.
  std::uint32_t flags = PCRE2_UTF | PCRE2_UCP;
  if (!case_sensitive) flags |= PCRE2_CASELESS;
  if (extended) flags |= PCRE2_EXTENDED;
  if (dupnames) flags |= PCRE2_DUPNAMES;
  if (anchored) flags |= PCRE2_ANCHORED;
  return flags;
}

Regex::Regex(std::string pattern, RegexOptions options, std::uint32_t id)
    : pattern_(std::move(pattern)), options_(options), id_(id) {
  // Case folding and the engine's Unicode word rules stay with the engine.
  if (!options_.anchored && options_.case_sensitive) {
    if (std::optional<WordPattern> words = WordPattern::parse(pattern_)) {
      words_ = std::make_unique<const WordPattern>(std::move(*words));
      // A keyword list is known without the engine, which ASCII lines never need.
      filter_.min_length = words_->min_length();
      filter_.first_units = std::make_unique<UnitSet>();
      for (std::size_t u = 0; u < 128; ++u)
        if (words_->first_units().test(u)) filter_.first_units->set(u);
      // Release order makes the filter fields written above visible to a thread that reads the
      // flag with acquire.
      filter_ready_.store(true, std::memory_order_release);
    }
  }
}

void* Regex::ensure_compiled() const {
  // Threads arriving together wait for one compilation. A failed one is not repeated: code_ stays
  // null and error_ keeps the message.
  std::call_once(compiled_, [this] { compile_now(); });
  return code_;
}

void Regex::compile_now() const {
  const std::u32string pattern = base::to_u32(pattern_);
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  // The offset-limit flag is needed at compile time, since PCRE2 otherwise refuses a match context
  // with an offset limit.
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   options_.pcre2_flags() | PCRE2_USE_OFFSET_LIMIT, &error, &error_offset, nullptr);
  if (!code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, 256);
    std::string text;
    for (const PCRE2_UCHAR* m = message; *m; ++m) base::utf8::append(text, *m);
    error_ = text + " at offset " + std::to_string(error_offset) + " in /" + pattern_ + "/";
    // A pattern that does not compile can never match. With a word list the constructor has
    // already published the filter, and other threads may be reading it, so it is left alone here
    // and below.
    if (!words_) filter_.never = true;
  } else {
    code_ = code;
    if (!words_) read_filter();
  }
  filter_ready_.store(true, std::memory_order_release);
}

void Regex::read_filter() const {
  pcre2_code* c = as_code(code_);
  Filter& f = filter_;
  std::uint32_t all_options = 0;
  pcre2_pattern_info(c, PCRE2_INFO_ALLOPTIONS, &all_options);
  // PCRE2 sets this bit as well when it finds that every branch is anchored, so it can be on
  // without the caller's option.
  f.anchored = (all_options & PCRE2_ANCHORED) != 0;
  std::uint32_t min_length = 0;
  pcre2_pattern_info(c, PCRE2_INFO_MINLENGTH, &min_length);
  f.min_length = min_length;
  std::uint32_t last_type = 0;
  pcre2_pattern_info(c, PCRE2_INFO_LASTCODETYPE, &last_type);
  // Type 1 means a literal unit that must occur in every match. It is unusable if case may fold,
  // as the subject could hold the other case.
  if (last_type == 1 && !(all_options & PCRE2_CASELESS) && !sets_caseless(pattern_)) {
    std::uint32_t unit = 0;
    pcre2_pattern_info(c, PCRE2_INFO_LASTCODEUNIT, &unit);
    // Units from 255 up share one slot in a UnitSet, so they cannot be required individually.
    if (unit < 255) f.required_unit = static_cast<int>(unit);
  }
  std::uint32_t first_type = 0;
  pcre2_pattern_info(c, PCRE2_INFO_FIRSTCODETYPE, &first_type);
  // Type 1 is a fixed first unit and type 0 leaves only the bitmap, if there is one. The remaining
  // type, a match at line starts, gets no first-unit filter.
  if (first_type == 1) {
    std::uint32_t unit = 0;
    pcre2_pattern_info(c, PCRE2_INFO_FIRSTCODEUNIT, &unit);
    f.first_units = std::make_unique<UnitSet>();
    f.first_units->set(std::min<std::uint32_t>(unit, 255));
    // A caseless first unit matches its other cases too; leave those patterns unfiltered.
    if (all_options & PCRE2_CASELESS) f.first_units.reset();
  } else if (first_type == 0) {
    // The bitmap belongs to the compiled code, so its bits are copied. In the 32-bit library bit
    // 255 covers larger units too, as it does in units_of.
    const std::uint8_t* bitmap = nullptr;
    pcre2_pattern_info(c, PCRE2_INFO_FIRSTBITMAP, &bitmap);
    if (bitmap) {
      f.first_units = std::make_unique<UnitSet>();
      for (std::size_t u = 0; u < 256; ++u)
        if (bitmap[u / 8] & (1u << (u % 8))) f.first_units->set(u);
    }
  }
}

bool Regex::compiles(std::string* error) const {
  const bool ok = ensure_compiled() != nullptr;
  if (!ok && error) *error = error_;
  return ok;
}

// Counts search work until machine code pays off. With 1000 units left a search counts 1 + 1000 /
// 128 = 8, so the eighth one triggers the JIT; searches under 128 units need 64, and one over 8064
// units triggers it at once.
void* Regex::code_for_match(std::size_t subject_length) const {
  if (void* jit = jit_code_.load(std::memory_order_acquire)) return jit;
  void* code = ensure_compiled();
  // A search may run over the rest of the subject: on a long line one search is worth many.
  const auto work = static_cast<std::uint32_t>(std::min<std::size_t>(1 + subject_length / UNITS_PER_SEARCH, JIT_AFTER_SEARCHES));
  // fetch_add returns the value from before the addition, so the work is added again for the
  // comparison.
  if (!code || searches_.fetch_add(work, std::memory_order_relaxed) + work < JIT_AFTER_SEARCHES) return code;
  // A copy, so that threads matching with the interpreter meanwhile never see it change.
  std::call_once(jit_compiled_, [&] {
    pcre2_code* copy = pcre2_code_copy(as_code(code));
    if (copy && pcre2_jit_compile(copy, PCRE2_JIT_COMPLETE) == 0)
      jit_code_.store(copy, std::memory_order_release);
    else
      pcre2_code_free(copy);  // without JIT support the interpreter serves
  });
  // Loaded again because the copy may have been stored just now, by this thread or another.
  if (void* jit = jit_code_.load(std::memory_order_acquire)) return jit;
  return code;
}

UnitSet units_of(std::u32string_view subject) {
  UnitSet units;
  // Slot 255 stands for 255 and everything above: U+20AC sets it. read_filter folds first units
  // the same way, and the two must agree.
  for (const char32_t c : subject) units.set(c < 255 ? c : 255);
  return units;
}

Regex::~Regex() {
  // PCRE2 ignores null here, so a regex that was never compiled needs no test.
  pcre2_code_free(as_code(jit_code_.load()));
  pcre2_code_free(as_code(code_));
}

std::shared_ptr<const Regex> Regex::compile(std::string_view utf8_pattern, RegexOptions options) {
  auto regex = std::shared_ptr<const Regex>(new Regex(std::string(utf8_pattern), options, next_id++));
  if (std::string error; !regex->compiles(&error)) throw RegexError(error);
  return regex;
}

std::shared_ptr<const Regex> Regex::from_cache(std::string_view utf8_pattern, RegexOptions options) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, std::uint32_t>, std::shared_ptr<const Regex>, std::less<>> cache;
  std::pair<std::string, std::uint32_t> key(std::string(utf8_pattern), options.pcre2_flags());
  // The lock covers lookup and construction but not compilation, so a slow pattern does not hold
  // up other threads. Entries are never removed.
  const std::lock_guard lock(mutex);
  auto& slot = cache[std::move(key)];
  if (!slot) slot = std::shared_ptr<const Regex>(new Regex(std::string(utf8_pattern), options, next_id++));
  return slot;
}

std::shared_ptr<const Regex> Regex::cached(std::string_view utf8_pattern, RegexOptions options) {
  std::shared_ptr<const Regex> regex = from_cache(utf8_pattern, options);
  // A bad pattern stays cached with its error, so later calls throw again without recompiling.
  if (std::string error; !regex->compiles(&error)) throw RegexError(error);
  return regex;
}

std::shared_ptr<const Regex> Regex::deferred(std::string_view utf8_pattern, RegexOptions options) {
  // A faulty pattern raises nothing here; its searches just return false, and compiles() gives the
  // message.
  return from_cache(utf8_pattern, options);
}

bool Regex::search(std::u32string_view subject, std::size_t from, MatchGroups& out, std::size_t start_limit) const {
  // start_limit is the last offset where a match may begin; the match itself may run beyond it.
  if (from > subject.size() || from > start_limit) return false;
  void* code = code_for_match(subject.size() - from);
  if (!code) return false;
  MatchScratch& s = scratch();
  pcre2_match_context* context = s.context;
  if (start_limit < subject.size()) {
    // A separate context, so that the limit does not linger in the one used for unlimited
    // searches.
    context = s.limited;
    pcre2_set_offset_limit(context, start_limit);
  }
  // The JIT entry point skips the interpreter's argument checks, which add up over many calls.
  const auto subject_units = reinterpret_cast<PCRE2_SPTR>(subject.data());
  // The JIT version is a separate copy, so a differing pointer identifies it. Neither call checks
  // the subject, which must therefore hold only valid Unicode scalar values.
  const bool jit = code != code_;
  const int rc = jit ? pcre2_jit_match(as_code(code), subject_units, subject.size(), from, 0, s.data, context)
                     : pcre2_match(as_code(code), subject_units, subject.size(), from, PCRE2_NO_UTF_CHECK, s.data,
                                    context);
  // Covers errors such as an exceeded match limit as well as a plain miss.
  if (rc < 0) return false;
  // The result is the highest group that took part plus one, so 3 means six offsets; zero means
  // there were more groups than pairs, and the pairs that fit are filled.
  const std::uint32_t pairs = rc == 0 ? OVECTOR_PAIRS : static_cast<std::uint32_t>(rc);
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(s.data);
  out.offsets.assign(ovector, ovector + 2 * pairs);
  for (std::size_t& o : out.offsets)
    if (o == PCRE2_UNSET) o = MatchGroups::NPOS;
  // \K could put the start after the end; not used by the definitions, but stay sane.
  if (out.offsets[0] > out.offsets[1]) out.offsets[0] = out.offsets[1];
  return true;
}

// With dupnames several groups may share a name. The one that took part in the match is preferred,
// then the first in the name table; -1 means an unknown name or a pattern that does not compile.
int Regex::group_number(std::string_view name, const MatchGroups& match) const {
  void* code = ensure_compiled();
  if (!code) return -1;
  const std::u32string wide = base::to_u32(name);
  PCRE2_SPTR first = nullptr;
  PCRE2_SPTR last = nullptr;
  const int entry_size =
      pcre2_substring_nametable_scan(as_code(code), reinterpret_cast<PCRE2_SPTR>(wide.c_str()), &first, &last);
  if (entry_size < 0) return -1;
  int fallback = -1;
  // The last entry is included. In the 32-bit library an entry starts with one unit holding the
  // group number, and entry_size counts units.
  for (PCRE2_SPTR entry = first; entry <= last; entry += entry_size) {
    const int number = static_cast<int>(entry[0]);
    if (fallback < 0) fallback = number;
    if (match.has_group(static_cast<std::size_t>(number))) return number;
  }
  return fallback;
}

std::uint32_t regex_id_limit() { return next_id.load(); }

std::string regex_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    const bool alnum = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    // Letters and digits stay bare, since a backslash would give them a meaning, as in \b or \1.
    // Spaces are escaped so that they survive extended mode, and bytes from 0x80 up belong to
    // UTF-8 sequences that must not be split.
    if (u < 0x80 && !alnum && u >= 0x20) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace syntax

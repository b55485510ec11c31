#define PCRE2_CODE_UNIT_WIDTH 32
#include "syntax/regex.h"

#include <pcre2.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <utility>

#include "base/utf8.h"

namespace syntax {
namespace {

std::atomic<std::uint32_t> next_id{0};

constexpr std::uint32_t OVECTOR_PAIRS = 128;
constexpr std::uint32_t MATCH_LIMIT = 5'000'000;

// Per-thread scratch so that matching allocates nothing.
struct MatchScratch {
  pcre2_match_data* data = pcre2_match_data_create(OVECTOR_PAIRS, nullptr);
  pcre2_jit_stack* jit_stack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
  pcre2_match_context* context = make_context();
  pcre2_match_context* limited = make_context();  // with an offset limit set for each search

  pcre2_match_context* make_context() {
    pcre2_match_context* c = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(c, MATCH_LIMIT);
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
  std::uint32_t flags = PCRE2_UTF | PCRE2_UCP;
  if (!case_sensitive) flags |= PCRE2_CASELESS;
  if (extended) flags |= PCRE2_EXTENDED;
  if (dupnames) flags |= PCRE2_DUPNAMES;
  if (anchored) flags |= PCRE2_ANCHORED;
  return flags;
}

Regex::Regex(void* code, std::string pattern, RegexOptions options, std::uint32_t id)
    : code_(code), pattern_(std::move(pattern)), options_(options), id_(id) {
  pcre2_code* c = as_code(code_);
  std::uint32_t all_options = 0;
  pcre2_pattern_info(c, PCRE2_INFO_ALLOPTIONS, &all_options);
  anchored_ = (all_options & PCRE2_ANCHORED) != 0;
  std::uint32_t min_length = 0;
  pcre2_pattern_info(c, PCRE2_INFO_MINLENGTH, &min_length);
  min_length_ = min_length;
  std::uint32_t last_type = 0;
  pcre2_pattern_info(c, PCRE2_INFO_LASTCODETYPE, &last_type);
  if (last_type == 1 && !(all_options & PCRE2_CASELESS) && !sets_caseless(pattern_)) {
    std::uint32_t unit = 0;
    pcre2_pattern_info(c, PCRE2_INFO_LASTCODEUNIT, &unit);
    if (unit < 255) required_unit_ = static_cast<int>(unit);
  }
  std::uint32_t first_type = 0;
  pcre2_pattern_info(c, PCRE2_INFO_FIRSTCODETYPE, &first_type);
  if (first_type == 1) {
    std::uint32_t unit = 0;
    pcre2_pattern_info(c, PCRE2_INFO_FIRSTCODEUNIT, &unit);
    first_units_ = std::make_unique<UnitSet>();
    first_units_->set(std::min<std::uint32_t>(unit, 255));
    // A caseless first unit matches its other cases too; leave those patterns unfiltered.
    if (all_options & PCRE2_CASELESS) first_units_.reset();
  } else if (first_type == 0) {
    const std::uint8_t* bitmap = nullptr;
    pcre2_pattern_info(c, PCRE2_INFO_FIRSTBITMAP, &bitmap);
    if (bitmap) {
      first_units_ = std::make_unique<UnitSet>();
      for (std::size_t u = 0; u < 256; ++u)
        if (bitmap[u / 8] & (1u << (u % 8))) first_units_->set(u);
    }
  }
}

UnitSet units_of(std::u32string_view subject) {
  UnitSet units;
  for (const char32_t c : subject) units.set(c < 255 ? c : 255);
  return units;
}

Regex::~Regex() { pcre2_code_free(as_code(code_)); }

std::shared_ptr<const Regex> Regex::compile(std::string_view utf8_pattern, RegexOptions options) {
  const std::u32string pattern = base::to_u32(utf8_pattern);
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   options.pcre2_flags() | PCRE2_USE_OFFSET_LIMIT, &error, &error_offset, nullptr);
  if (!code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, 256);
    std::string text;
    for (const PCRE2_UCHAR* m = message; *m; ++m) base::utf8::append(text, *m);
    throw RegexError(text + " at offset " + std::to_string(error_offset) + " in /" +
                     std::string(utf8_pattern) + "/");
  }
  // Without JIT support the interpreter serves.
  const bool jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
  auto regex = std::shared_ptr<Regex>(new Regex(code, std::string(utf8_pattern), options, next_id++));
  regex->jit_ = jit;
  // Case folding and the engine's Unicode word rules stay with the engine.
  if (!options.anchored && options.case_sensitive)
    if (std::optional<WordPattern> words = WordPattern::parse(utf8_pattern))
      regex->words_ = std::make_unique<const WordPattern>(std::move(*words));
  return regex;
}

std::shared_ptr<const Regex> Regex::cached(std::string_view utf8_pattern, RegexOptions options) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, std::uint32_t>, std::shared_ptr<const Regex>, std::less<>> cache;
  std::pair<std::string, std::uint32_t> key(std::string(utf8_pattern), options.pcre2_flags());
  {
    const std::lock_guard lock(mutex);
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
  }
  std::shared_ptr<const Regex> regex = compile(utf8_pattern, options);
  const std::lock_guard lock(mutex);
  return cache.emplace(std::move(key), std::move(regex)).first->second;
}

bool Regex::search(std::u32string_view subject, std::size_t from, MatchGroups& out, std::size_t start_limit) const {
  if (from > subject.size() || from > start_limit) return false;
  MatchScratch& s = scratch();
  pcre2_match_context* context = s.context;
  if (start_limit < subject.size()) {
    context = s.limited;
    pcre2_set_offset_limit(context, start_limit);
  }
  // The JIT entry point skips the interpreter's argument checks, which add up over many calls.
  const auto subject_units = reinterpret_cast<PCRE2_SPTR>(subject.data());
  const int rc = jit_ ? pcre2_jit_match(as_code(code_), subject_units, subject.size(), from, 0, s.data, context)
                      : pcre2_match(as_code(code_), subject_units, subject.size(), from, PCRE2_NO_UTF_CHECK, s.data,
                                    context);
  if (rc < 0) return false;
  const std::uint32_t pairs = rc == 0 ? OVECTOR_PAIRS : static_cast<std::uint32_t>(rc);
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(s.data);
  out.offsets.assign(ovector, ovector + 2 * pairs);
  for (std::size_t& o : out.offsets)
    if (o == PCRE2_UNSET) o = MatchGroups::NPOS;
  // \K could put the start after the end; not used by the definitions, but stay sane.
  if (out.offsets[0] > out.offsets[1]) out.offsets[0] = out.offsets[1];
  return true;
}

int Regex::group_number(std::string_view name, const MatchGroups& match) const {
  const std::u32string wide = base::to_u32(name);
  PCRE2_SPTR first = nullptr;
  PCRE2_SPTR last = nullptr;
  const int entry_size =
      pcre2_substring_nametable_scan(as_code(code_), reinterpret_cast<PCRE2_SPTR>(wide.c_str()), &first, &last);
  if (entry_size < 0) return -1;
  int fallback = -1;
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
    if (u < 0x80 && !alnum && u >= 0x20) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace syntax

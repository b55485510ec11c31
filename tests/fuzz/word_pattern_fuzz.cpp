// Keyword patterns read by WordPattern must match as PCRE2 does. The input is a pattern, a line
// break, then a subject; every pattern WordPattern accepts is checked against the engine from
// every position of the subject's ASCII form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "syntax/regex.h"
#include "syntax/word_pattern.h"

namespace {

// The leftmost whole word at or after `from` that the pattern matches, as the highlighter finds it.
bool first_word(const syntax::WordPattern& words, std::u32string_view subject, std::size_t from,
                syntax::MatchGroups& out) {
  for (std::size_t i = from; i < subject.size(); ++i) {
    if (!syntax::ascii_word_unit(subject[i]) || (i > 0 && syntax::ascii_word_unit(subject[i - 1]))) continue;
    std::size_t end = i;
    while (end < subject.size() && syntax::ascii_word_unit(subject[end])) ++end;
    const std::u32string_view word = subject.substr(i, end - i);
    if (words.match(word, syntax::WordPattern::hash(word), i, &out.offsets)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\n');
  if (split == std::string_view::npos) return 0;
  const std::string_view pattern = input.substr(0, split);
  if (!syntax::WordPattern::parse(pattern)) return 0;
  std::shared_ptr<const syntax::Regex> regex;
  try {
    regex = syntax::Regex::compile(pattern, {});
  } catch (const std::exception&) {
    std::abort();  // a pattern read as keywords must be a valid regex
  }
  if (!regex->word_pattern()) std::abort();
  std::u32string subject;
  for (const char c : input.substr(split + 1)) subject.push_back(static_cast<char32_t>(c & 0x7f));
  for (std::size_t from = 0; from <= subject.size(); ++from) {
    syntax::MatchGroups engine;
    syntax::MatchGroups words;
    const bool by_engine = regex->search(subject, from, engine);
    if (by_engine != first_word(*regex->word_pattern(), subject, from, words)) std::abort();
    if (by_engine && engine.offsets != words.offsets) std::abort();
  }
  return 0;
}

// A language is built lazily on first use; two threads highlighting a fresh one at once must
// see the same tokens as one thread alone.
#include <gtest/gtest.h>

#include <thread>

#include "base/utf8.h"
#include "syntax/definition_language.h"
#include "syntax/regex.h"
#include "syntax/registry.h"

namespace syntax {
namespace {

std::vector<std::vector<Token>> highlight_all(const Language& language, const std::vector<std::u32string>& lines) {
  std::vector<std::vector<Token>> out;
  LineState state = language.initial_state();
  for (const std::u32string& line : lines) out.push_back(language.highlight_line(line, state));
  return out;
}

TEST(Concurrency, FreshLanguageHighlightedFromTwoThreadsAgreesWithOneThread) {
  const std::vector<std::u32string> lines = {
      base::to_u32("<?php /* comment"), base::to_u32("still */ $x = \"str $y\"; // tail ?>"),
      base::to_u32("<div class=\"a\"><script>var z = [1, {a: 'b'}];</script></div>"),
      base::to_u32("<style>p { color: #fff; }</style>"),
  };
  const DefinitionStore& store = Registry::instance().definitions();
  const DefinitionLanguage reference(store, "php");
  const auto expected = highlight_all(reference, lines);

  const DefinitionLanguage shared(store, "php");
  std::vector<std::vector<Token>> first;
  std::vector<std::vector<Token>> second;
  std::thread a([&] { first = highlight_all(shared, lines); });
  std::thread b([&] { second = highlight_all(shared, lines); });
  a.join();
  b.join();
  EXPECT_EQ(first, expected);
  EXPECT_EQ(second, expected);
}

// A pattern compiles on first use and moves to machine code after some searches; both may
// happen while another thread is searching with it.
TEST(Concurrency, DeferredPatternSearchedFromTwoThreadsAgreesWithOneThread) {
  const std::string pattern = "(?<!\\w)(0x[0-9a-f]+|[0-9]+)(?:concurrency-test)?";
  const std::u32string subject = U"a1 0x1f 22 b3 (7)";
  const auto answers = [&](const Regex& regex) {
    std::vector<std::vector<std::size_t>> out;
    for (int round = 0; round < 30; ++round) {
      for (std::size_t from = 0; from <= subject.size(); ++from) {
        MatchGroups m;
        out.push_back(regex.search(subject, from, m) ? m.offsets : std::vector<std::size_t>{});
      }
    }
    return out;
  };
  const auto expected = answers(*Regex::compile(pattern, {}));
  const auto shared = Regex::deferred(pattern, {});
  std::vector<std::vector<std::size_t>> first;
  std::vector<std::vector<std::size_t>> second;
  std::thread a([&] { first = answers(*shared); });
  std::thread b([&] { second = answers(*shared); });
  a.join();
  b.join();
  EXPECT_EQ(first, expected);
  EXPECT_EQ(second, expected);
}

}  // namespace
}  // namespace syntax

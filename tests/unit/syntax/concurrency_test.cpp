// A language is built lazily on first use; two threads highlighting a fresh one at once must
// see the same tokens as one thread alone.
#include <gtest/gtest.h>

#include <thread>

#include "base/utf8.h"
#include "syntax/definition_language.h"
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

}  // namespace
}  // namespace syntax

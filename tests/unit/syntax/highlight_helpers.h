#pragma once
// Test helpers: the token type of every byte of a highlighted text, span checks on it, and the
// case type of the tables of sources with their expected spans.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/registry.h"
#include "syntax/tokenize.h"

namespace syntax::testing {

struct Highlighted {
  std::string text;
  std::vector<TokenType> types;  // one per byte

  // Whether every byte of the n-th occurrence of `snippet` has type `expected`; a failure names
  // the first byte that differs.
  ::testing::AssertionResult has(std::string_view snippet, TokenType expected, int occurrence = 0) const {
    std::size_t at = text.find(snippet);
    for (int i = 0; i < occurrence && at != std::string::npos; ++i) at = text.find(snippet, at + 1);
    if (at == std::string::npos) return ::testing::AssertionFailure() << "no \"" << snippet << "\" in text";
    for (std::size_t i = at; i < at + snippet.size(); ++i) {
      if (types[i] != expected)
        return ::testing::AssertionFailure()
               << "\"" << snippet << "\": byte " << (i - at) << " ('" << text[i] << "') is "
               << token_name(types[i]) << ", expected " << token_name(expected);
    }
    return ::testing::AssertionSuccess();
  }
};

inline Highlighted highlight(const Language& language, std::string text) {
  Highlighted h{std::move(text), {}};
  tokenize(language, h.text,
           [&](TokenType type, std::string_view piece) { h.types.insert(h.types.end(), piece.size(), type); });
  return h;
}

inline Highlighted highlight(std::string_view language_id, std::string text) {
  const auto language = Registry::instance().by_id(language_id);
  if (!language) ADD_FAILURE() << "no language " << language_id;
  return language ? highlight(*language, std::move(text)) : Highlighted{};
}

// The n-th occurrence of a snippet and the type its every byte should have.
struct Span {
  const char* snippet;
  TokenType type;
  int occurrence = 0;
};

// A source in one language and spans of its highlighting.
struct SpansCase {
  const char* name;
  const char* language;
  const char* source;
  std::vector<Span> spans;
};

inline void PrintTo(const SpansCase& c, std::ostream* os) { *os << c.name; }

inline void expect_spans(const SpansCase& c) {
  const auto h = highlight(c.language, c.source);
  for (const Span& span : c.spans) EXPECT_TRUE(h.has(span.snippet, span.type, span.occurrence)) << c.name;
}

}  // namespace syntax::testing

// Every embedded language definition loads, resolves and compiles, and highlights text without
// hanging: each line's tokens add up to the line.
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "base/utf8.h"
#include "syntax/definition_language.h"
#include "syntax/registry.h"

namespace syntax {
namespace {

// Something of everything: comment and string openers of many languages, left unbalanced, nested
// brackets, numbers, markup, empty lines, tabs and non-ASCII text.
constexpr const char* SAMPLE_LINES[] = {
    "#!/usr/bin/env x",
    "<?xml version=\"1.0\"?> <a href='x'>text</a> <!-- c -->",
    "/* open comment",
    "  still */ int main(void) { return 0x1F + 1.5e3 - 'c'; } // tail",
    "",
    "def f(x): \"\"\"doc \\\" ''' `b` ${v} $(cmd) #{i} @decor %q(x) <<EOF",
    "EOF",
    "[[[[{{{{(((( \"unterminated 'quote \\",
    "\t- key: [1, 2, {a: b}]   # yaml-ish ; % -- (* *) {- -} --[[ ]]",
    "# Heading *em* **strong** [link](http://example.org) | table |",
    "    ÄÖÜ ünïcödé 日本語 λ → \xF0\x9F\x98\x80 end",
    "\\begin{x} \\end{x} \\\\ \\",
    "]]]]}}}})))) */ --> ?> %> }} end",
};

std::size_t sum(const std::vector<Token>& tokens) {
  return std::accumulate(tokens.begin(), tokens.end(), std::size_t{0},
                         [](std::size_t n, const Token& t) { return n + t.length; });
}

TEST(Loader, EveryLanguageBuildsWithoutProblems) {
  const auto ids = Registry::instance().ids();
  ASSERT_GT(ids.size(), 140u);
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    const auto language = std::dynamic_pointer_cast<const DefinitionLanguage>(Registry::instance().by_id(id));
    ASSERT_TRUE(language);
    EXPECT_EQ(language->build_everything(), std::vector<std::string>{});
  }
}

TEST(Loader, EveryLanguageHighlightsSampleTextCompletely) {
  std::vector<std::u32string> lines;
  for (const char* line : SAMPLE_LINES) lines.push_back(base::to_u32(line));
  lines.push_back(std::u32string(5000, U'('));  // deep nesting is capped, not a crash
  for (const std::string& id : Registry::instance().ids()) {
    SCOPED_TRACE(id);
    const auto language = Registry::instance().by_id(id);
    LineState state = language->initial_state();
    for (int round = 0; round < 2; ++round)
      for (const std::u32string& line : lines) ASSERT_EQ(sum(language->highlight_line(line, state)), line.size());
  }
}

TEST(Loader, EveryLanguageSurvivesRandomPunctuation) {
  // Seeded, so a failure reproduces: unbalanced openers and closers of every kind in a row.
  const std::u32string alphabet = U" \t\"'`#/*\\<>{}[]()$@%&|;:=!?-+.,~^_abcXYZ019\u00e9\u65e5";
  std::mt19937 random(7);
  std::vector<std::u32string> lines(150);
  for (std::u32string& line : lines)
    for (std::size_t n = random() % 90; n > 0; --n) line += alphabet[random() % alphabet.size()];
  for (const std::string& id : Registry::instance().ids()) {
    SCOPED_TRACE(id);
    const auto language = Registry::instance().by_id(id);
    LineState state = language->initial_state();
    for (const std::u32string& line : lines) ASSERT_EQ(sum(language->highlight_line(line, state)), line.size());
  }
}

TEST(Loader, HiddenLibrariesAndUnknownIdsAreNotLanguages) {
  const auto& registry = Registry::instance();
  EXPECT_EQ(registry.by_id("js-expr"), nullptr);  // a part of JavaScript without a main context
  EXPECT_EQ(registry.by_id("def"), nullptr);
  EXPECT_EQ(registry.by_id("no-such-language"), nullptr);
  const auto ids = registry.ids();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "def"), 0);
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
}

TEST(Loader, KindsTheEditorNamesAreAllPresent) {
  for (const char* id : {"ini", "sh", "c", "makefile", "cmake", "markdown", "groovy", "perl", "yaml", "objc",
                         "python3", "python"}) {
    const auto language = Registry::instance().by_id(id);
    ASSERT_TRUE(language) << id;
    EXPECT_EQ(language->id(), id);
  }
}

}  // namespace
}  // namespace syntax

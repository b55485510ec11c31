// Token types produced for small sources in the languages the editor picks most often.
#include <gtest/gtest.h>

#include "highlight_helpers.h"
#include "syntax/registry.h"

namespace syntax {
namespace {

using testing::highlight;
using T = TokenType;

struct Span {
  const char* snippet;
  TokenType type;
  int occurrence = 0;
};

struct Case {
  const char* name;
  const char* language;
  const char* source;
  std::vector<Span> spans;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LanguageSpans : public ::testing::TestWithParam<Case> {};

TEST_P(LanguageSpans, TokensHaveExpectedTypes) {
  const Case& c = GetParam();
  const auto h = highlight(c.language, c.source);
  for (const Span& span : c.spans) EXPECT_TRUE(h.has(span.snippet, span.type, span.occurrence));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LanguageSpans,
    ::testing::Values(
        Case{"c",
             "c",
             "/* block\n   still comment */ int x = 42; // tail\n"
             "#include <stdio.h>\n#define N 10\n"
             "char *s = \"a\\n\"; float f = 3.5f; unsigned h = 0x1F;\n"
             "if (x) return sizeof(x);\n",
             {{"/* block", T::Comment},
              {"   still comment */", T::Comment},
              {"int", T::KeywordType},
              {"42", T::LiteralNumberInteger},
              {"// tail", T::Comment},
              {"#include ", T::CommentPreproc},
              {"<stdio.h>", T::LiteralString},
              {"#define N 10", T::CommentPreproc},
              {"\"a", T::LiteralString},
              {"\\n", T::LiteralStringEscape},
              {"3.5f", T::LiteralNumberFloat},
              {"0x1F", T::LiteralNumberHex},
              {"if", T::Keyword},
              {"return", T::Keyword},
              {" x = ", T::Text}}},
        Case{"python",
             "python3",
             "import os\n"
             "def f(x):\n"
             "    \"\"\"Doc\n    more.\"\"\"\n"
             "    return 'a' + \"b\\t\" # note\n"
             "@cached\nclass A(B): pass\nn = 0x1f + 1.5 + None\n",
             {{"import", T::KeywordNamespace},
              {"def", T::Keyword},
              {"f", T::NameFunction, 1},
              {"\"\"\"Doc", T::LiteralStringDoc},
              {"    more.\"\"\"", T::LiteralStringDoc},
              {"return", T::Keyword},
              {"'a'", T::LiteralString},
              {"\\t", T::LiteralStringEscape},
              {"# note", T::Comment},
              {"@cached", T::NameDecorator},
              {"A", T::NameClass},
              {"0x1f", T::LiteralNumberHex},
              {"1.5", T::LiteralNumberFloat},
              {"None", T::KeywordConstant}}},
        Case{"sh",
             "sh",
             "#!/bin/sh\n"
             "echo \"$HOME\" # comment\n"
             "cat <<EOF\nbody $x\nEOF\n"
             "if [ -n \"$a\" ]; then exit 1; fi\n",
             {{"#!/bin/sh", T::CommentHashbang},
              {"echo", T::Keyword},
              {"$HOME", T::NameVariable},
              {"# comment", T::Comment},
              {"<<EOF", T::Keyword},
              {"EOF", T::Keyword, 1},
              {"if", T::Keyword},
              {"then", T::Keyword},
              {"fi", T::Keyword}}},
        Case{"markdown",
             "markdown",
             "# Title\n\nSome *em* and **strong** `code`\n\n- item\n[text](http://x.org)\n",
             {{"# Title", T::GenericHeading},
              {"*em*", T::GenericEmph},
              {"**strong**", T::GenericStrong},
              {"`code`", T::LiteralStringBacktick},
              {"Some ", T::Text},
              {"http://x.org", T::NameAttribute}}},
        Case{"yaml",
             "yaml",
             "key: value # c\nlist:\n  - 1\n  - \"s\"\nflag: true\nnum: 3.5\n",
             {{"key", T::NameTag},
              {"value", T::LiteralString},
              {"# c", T::Comment},
              {"1", T::LiteralNumberInteger},
              {"\"s\"", T::LiteralString},
              {"true", T::KeywordConstant},
              {"3.5", T::LiteralNumberFloat}}},
        Case{"cmake",
             "cmake",
             "project(demo)\n# a comment\nset(NAME \"str ${V}\")\nif(WIN32)\nendif()\n",
             {{"project", T::NameFunction},
              {"# a comment", T::Comment},
              {"\"str ", T::LiteralString},
              {"${", T::LiteralStringEscape},
              {"if", T::Keyword},
              {"endif", T::Keyword}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Fixtures whose right answer the language itself gives.
TEST(HighlightRules, DoubledQuoteInAdaStringIsAnEscapeNotTheEnd) {
  const auto h = highlight("ada", "X := \"say \"\"hi\"\"\";\n");
  EXPECT_TRUE(h.has("\"say ", T::LiteralString));
  EXPECT_TRUE(h.has("\"\"", T::LiteralStringEscape));
  EXPECT_TRUE(h.has("hi", T::LiteralString));
  EXPECT_TRUE(h.has(";", T::Text));
}

TEST(HighlightRules, AddressInsideCommentStopsWhereTheCommentEnds) {
  // The address part does not extend its comment: the comment closes at "*/" and x is code.
  const auto h = highlight("c", "/* http://x.org*/ int x;\n");
  EXPECT_TRUE(h.has("/* http://x.org*/", T::Comment));
  EXPECT_TRUE(h.has("int", T::KeywordType));
}

TEST(HighlightRules, UnicodeLetterBeforeKeywordPreventsKeyword) {
  const auto h = highlight("c", "éint x;\n");
  EXPECT_TRUE(h.has("éint", T::Text));
}

TEST(HighlightRules, CaseInsensitiveLanguageMatchesKeywordsInAnyCase) {
  const auto h = highlight("sql", "SELECT a FROM t; select b from u;\n");
  EXPECT_TRUE(h.has("SELECT", T::Keyword));
  EXPECT_TRUE(h.has("select", T::Keyword));
}

TEST(HighlightRules, EmbeddedLanguageThroughReplacement) {
  // php replaces the hook of html, so PHP blocks inside HTML are highlighted as PHP.
  const auto h = highlight("php", "<p>x</p>\n<?php echo \"hi\"; ?>\n");
  EXPECT_TRUE(h.has("<?php", T::CommentPreproc));
  EXPECT_TRUE(h.has("echo", T::Keyword));
  EXPECT_TRUE(h.has("\"hi\"", T::LiteralString));
  EXPECT_TRUE(h.has("<p>", T::NameTag));
}

TEST(HighlightRules, JsxElementAfterZeroWidthContextsIsNotBarred) {
  // Regression: a child barred at a position in one context instance was also barred in a later
  // instance that happened to reuse the freed instance's memory, hiding the JSX element.
  const auto h = highlight("jsx", "const a = <div className=\"x\">{y}</div>;\n");
  EXPECT_TRUE(h.has("<div", T::NameTag));
  EXPECT_TRUE(h.has("className=", T::NameAttribute));
  EXPECT_TRUE(h.has("</div>", T::NameTag));
}

TEST(HighlightRules, ReplacementAnywhereInACommentWinsNearestTheRoot) {
  const auto h = highlight("typescript-jsx", "/* note: @jsx h */\n");
  EXPECT_TRUE(h.has("/* note: ", T::Comment));
  EXPECT_TRUE(h.has("@jsx h", T::CommentPreproc));
}

TEST(HighlightRules, FirstLineOnlyContextsApplyOnTheFirstLine) {
  const auto h = highlight("sh", "#!/bin/sh\n#!/bin/sh\n");
  EXPECT_TRUE(h.has("#!/bin/sh", T::CommentHashbang));
  EXPECT_TRUE(h.has("#!/bin/sh", T::Comment, 1));
}

TEST(HighlightRules, JsonNestedAndEmptyArraysFinish) {
  const auto h = highlight("json", "[1, [2], [], {\"b\": null}]\n[3]\n");
  EXPECT_TRUE(h.has("1", T::LiteralNumberInteger));
  EXPECT_TRUE(h.has("null", T::KeywordConstant));
  EXPECT_TRUE(h.has("3", T::LiteralNumberInteger));
}

}  // namespace
}  // namespace syntax

// Token types produced for small sources in the languages the editor picks most often.
#include <gtest/gtest.h>

#include "highlight_helpers.h"
#include "syntax/registry.h"

namespace syntax {
namespace {

using Case = testing::SpansCase;
using T = TokenType;

// Highlights short sources and checks the token type of chosen snippets, with one test instance
// for each row of the table below. A row names a language id, a source and its expected spans; the
// test body looks the language up in the registry, tokenises the whole source in one call and
// keeps one token type per byte. Each span is then found by searching the text for its snippet,
// and its bytes are compared with the expected type. Text that no span names goes unchecked, so a
// row proves only what it lists. Rows hand no highlighting state to one another.
class LanguageSpans : public ::testing::TestWithParam<Case> {};

// The spans are checked with EXPECT, so one run reports each wrong span of a row and not just the
// first. An id the registry does not know adds a failure of its own and leaves an empty text, in
// which the snippets are then reported as not found. Occurrences count from 0 over plain
// substrings, each search starting one byte after the last hit, so a snippet is also found inside
// longer words. In the python row the first "f" is the last letter of "def", which is why the
// function name is asked for as occurrence 1.
TEST_P(LanguageSpans, TokensHaveExpectedTypes) { testing::expect_spans(GetParam()); }

// The generator at the end names each instance after its row, and googletest needs such names to
// be unique and made of letters, digits and underscores. A span without an occurrence means the
// first place in the source, so a repeated snippet needs the index: the first "#!/bin/sh" fills
// bytes 0 to 8, and occurrence 1 starts at byte 10, after the newline. In the ada row the first
// pair of quotes is at bytes 10 and 11; the three quotes at 14 to 16 are another pair and the
// closing quote, and the ";" of type Text shows that the string ended there.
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
              {"endif", T::Keyword}}},
        // Fixtures whose right answer the language itself gives.
        Case{"ada_doubled_quote_in_a_string_is_an_escape_not_the_end",
             "ada",
             "X := \"say \"\"hi\"\"\";\n",
             {{"\"say ", T::LiteralString}, {"\"\"", T::LiteralStringEscape}, {"hi", T::LiteralString}, {";", T::Text}}},
        // The address part does not extend its comment: the comment closes at "*/" and x is code.
        Case{"address_inside_a_comment_stops_where_the_comment_ends",
             "c",
             "/* http://x.org*/ int x;\n",
             {{"/* http://x.org*/", T::Comment}, {"int", T::KeywordType}}},
        Case{"unicode_letter_before_a_keyword_prevents_the_keyword", "c", "éint x;\n", {{"éint", T::Text}}},
        Case{"case_insensitive_language_matches_keywords_in_any_case",
             "sql",
             "SELECT a FROM t; select b from u;\n",
             {{"SELECT", T::Keyword}, {"select", T::Keyword}}},
        // php replaces the hook of html, so PHP blocks inside HTML are highlighted as PHP.
        Case{"embedded_language_through_replacement",
             "php",
             "<p>x</p>\n<?php echo \"hi\"; ?>\n",
             {{"<?php", T::CommentPreproc}, {"echo", T::Keyword}, {"\"hi\"", T::LiteralString}, {"<p>", T::NameTag}}},
        // Regression: a child barred at a position in one context instance was also barred in a
        // later instance that happened to reuse the freed instance's memory, hiding the JSX element.
        Case{"jsx_element_after_zero_width_contexts_is_not_barred",
             "jsx",
             "const a = <div className=\"x\">{y}</div>;\n",
             {{"<div", T::NameTag}, {"className=", T::NameAttribute}, {"</div>", T::NameTag}}},
        Case{"replacement_anywhere_in_a_comment_wins_nearest_the_root",
             "typescript-jsx",
             "/* note: @jsx h */\n",
             {{"/* note: ", T::Comment}, {"@jsx h", T::CommentPreproc}}},
        Case{"first_line_only_contexts_apply_on_the_first_line",
             "sh",
             "#!/bin/sh\n#!/bin/sh\n",
             {{"#!/bin/sh", T::CommentHashbang}, {"#!/bin/sh", T::Comment, 1}}},
        Case{"json_nested_and_empty_arrays_finish",
             "json",
             "[1, [2], [], {\"b\": null}]\n[3]\n",
             {{"1", T::LiteralNumberInteger}, {"null", T::KeywordConstant}, {"3", T::LiteralNumberInteger}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace syntax

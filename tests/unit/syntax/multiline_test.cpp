// Constructs that span lines: the state handed from line to line carries them.
#include <gtest/gtest.h>

#include "base/utf8.h"
#include "highlight_helpers.h"
#include "syntax/registry.h"

namespace syntax {
namespace {

using Case = testing::SpansCase;
using T = TokenType;

// Highlights sources whose constructs stay open past a line end, first through a table of expected
// spans and then by calling highlight_line directly. The table rows look only at token types. The
// separate tests keep a LineState themselves and pass it from call to call, which updates it in
// place, so they can compare states and depths and see what a later line inherits.
class MultilineSpans : public ::testing::TestWithParam<Case> {};

TEST_P(MultilineSpans, TokensHaveExpectedTypes) { testing::expect_spans(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Multiline, MultilineSpans,
    ::testing::Values(
        Case{"c_block_comment_carries_across_lines_and_closes",
             "c",
             "int a; /* one\ntwo int\nthree */ int b;\n",
             {{"/* one", T::Comment}, {"two int", T::Comment}, {"three */", T::Comment}, {"int", T::KeywordType, 2}}},
        Case{"python_triple_quoted_string_keeps_quotes_and_code_inside",
             "python3",
             "s = '''first\nif x: 'no'\nlast''' + 1\n",
             {{"if x: 'no'", T::LiteralStringDoc}, {"last'''", T::LiteralStringDoc}, {"1", T::LiteralNumberInteger}}},
        // The body is plain text: neither another delimiter nor a keyword inside it counts.
        Case{"heredoc_ends_only_at_its_own_delimiter",
             "sh",
             "cat <<END\nEOF\nif x\nEND\nif true; then :; fi\n",
             {{"<<END", T::Keyword},
              {"EOF", T::Text},
              {"if x", T::Text},
              {"END", T::Keyword, 1},
              {"if", T::Keyword, 1}}},
        Case{"string_with_backslash_newline_continues",
             "c",
             "char *s = \"abc\\\ndef\"; int x;\n",
             {{"def\"", T::LiteralString}, {"int", T::KeywordType}}},
        Case{"unterminated_string_in_a_directive_closes_both_at_line_end",
             "c",
             "#define S \"abc\nint x;\n",
             {{"#define S \"abc", T::CommentPreproc}, {"int", T::KeywordType}}},
        Case{"comment_opened_in_a_directive_keeps_it_open_until_closed",
             "c",
             "#define X /* a\nb */ 2\nint y;\n",
             {{"/* a", T::Comment}, {"b */", T::Comment}, {" 2", T::CommentPreproc}, {"int", T::KeywordType}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Multiline, StatesCompareEqualOnceConstructsClose) {
  const auto c = Registry::instance().by_id("c");
  LineState plain = c->initial_state();
  LineState commented = c->initial_state();
  c->highlight_line(base::to_u32("int a;"), plain);
  c->highlight_line(base::to_u32("/* open"), commented);
  EXPECT_FALSE(plain == commented);
  EXPECT_EQ(commented.depth(), 1u);
  c->highlight_line(base::to_u32("close */"), commented);
  // The two states went through different lines, so equality has to depend on what is still open
  // and not on the text seen.
  EXPECT_TRUE(plain == commented);
  EXPECT_EQ(commented.depth(), 0u);
}

// The python state still holds the open triple quote. Had C carried on inside that string, "int"
// would not come out as a keyword type token of its own.
TEST(Multiline, StateOfAnotherLanguageStartsOver) {
  const auto c = Registry::instance().by_id("c");
  const auto python = Registry::instance().by_id("python3");
  LineState state = python->initial_state();
  python->highlight_line(base::to_u32("s = '''open"), state);
  const auto tokens = c->highlight_line(U"int x;", state);
  ASSERT_FALSE(tokens.empty());
  EXPECT_EQ(tokens.front(), (Token{T::KeywordType, 3}));
}

TEST(Multiline, InvalidCodePointsAreHighlightedAsReplacements) {
  const auto c = Registry::instance().by_id("c");
  LineState state = c->initial_state();
  const std::u32string line{U'"', char32_t(0xD800), char32_t(0x110000), U'"'};
  // The lone surrogate and the value above 0x10FFFF each still count as one character, so the
  // string token is 4 long with its two quotes.
  EXPECT_EQ(c->highlight_line(line, state), (std::vector<Token>{{T::LiteralString, 4}}));
}

TEST(Multiline, BrokenJsExpressionDoesNotLeaveLaterLinesNested) {
  const auto js = Registry::instance().by_id("js");
  LineState clean = js->initial_state();
  js->highlight_line(base::to_u32("y = 1"), clean);
  LineState broken = js->initial_state();
  js->highlight_line(base::to_u32("x = \"abc"), broken);
  // The depth is compared with that of a well-formed line, so the check does not assume that such
  // a line ends at depth 0.
  EXPECT_EQ(broken.depth(), clean.depth());
}

}  // namespace
}  // namespace syntax

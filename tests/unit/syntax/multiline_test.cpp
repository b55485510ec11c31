// Constructs that span lines: the state handed from line to line carries them.
#include <gtest/gtest.h>

#include "base/utf8.h"
#include "highlight_helpers.h"
#include "syntax/registry.h"

namespace syntax {
namespace {

using testing::highlight;
using T = TokenType;

TEST(Multiline, CBlockCommentCarriesAcrossLinesAndCloses) {
  const auto h = highlight("c", "int a; /* one\ntwo int\nthree */ int b;\n");
  EXPECT_TRUE(h.has("/* one", T::Comment));
  EXPECT_TRUE(h.has("two int", T::Comment));
  EXPECT_TRUE(h.has("three */", T::Comment));
  EXPECT_TRUE(h.has("int", T::KeywordType, 2));
}

TEST(Multiline, PythonTripleQuotedStringKeepsQuotesAndCodeInside) {
  const auto h = highlight("python3", "s = '''first\nif x: 'no'\nlast''' + 1\n");
  EXPECT_TRUE(h.has("if x: 'no'", T::LiteralStringDoc));
  EXPECT_TRUE(h.has("last'''", T::LiteralStringDoc));
  EXPECT_TRUE(h.has("1", T::LiteralNumberInteger));
}

TEST(Multiline, HeredocEndsOnlyAtItsOwnDelimiter) {
  // The body is plain text: neither another delimiter nor a keyword inside it counts.
  const auto h = highlight("sh", "cat <<END\nEOF\nif x\nEND\nif true; then :; fi\n");
  EXPECT_TRUE(h.has("<<END", T::Keyword));
  EXPECT_TRUE(h.has("EOF", T::Text));
  EXPECT_TRUE(h.has("if x", T::Text));
  EXPECT_TRUE(h.has("END", T::Keyword, 1));
  EXPECT_TRUE(h.has("if", T::Keyword, 1));
}

TEST(Multiline, StringWithBackslashNewlineContinues) {
  const auto h = highlight("c", "char *s = \"abc\\\ndef\"; int x;\n");
  EXPECT_TRUE(h.has("def\"", T::LiteralString));
  EXPECT_TRUE(h.has("int", T::KeywordType));
}

TEST(Multiline, UnterminatedStringInDirectiveClosesBothAtLineEnd) {
  const auto h = highlight("c", "#define S \"abc\nint x;\n");
  EXPECT_TRUE(h.has("#define S \"abc", T::CommentPreproc));
  EXPECT_TRUE(h.has("int", T::KeywordType));
}

TEST(Multiline, CommentOpenedInDirectiveKeepsItOpenUntilClosed) {
  const auto h = highlight("c", "#define X /* a\nb */ 2\nint y;\n");
  EXPECT_TRUE(h.has("/* a", T::Comment));
  EXPECT_TRUE(h.has("b */", T::Comment));
  EXPECT_TRUE(h.has(" 2", T::CommentPreproc));
  EXPECT_TRUE(h.has("int", T::KeywordType));
}

TEST(Multiline, StatesCompareEqualOnceConstructsClose) {
  const auto c = Registry::instance().by_id("c");
  LineState plain = c->initial_state();
  LineState commented = c->initial_state();
  c->highlight_line(base::to_u32("int a;"), plain);
  c->highlight_line(base::to_u32("/* open"), commented);
  EXPECT_FALSE(plain == commented);
  EXPECT_EQ(commented.depth(), 1u);
  c->highlight_line(base::to_u32("close */"), commented);
  EXPECT_TRUE(plain == commented);
  EXPECT_EQ(commented.depth(), 0u);
}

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
  EXPECT_EQ(c->highlight_line(line, state), (std::vector<Token>{{T::LiteralString, 4}}));
}

TEST(Multiline, BrokenJsExpressionDoesNotLeaveLaterLinesNested) {
  const auto js = Registry::instance().by_id("js");
  LineState clean = js->initial_state();
  js->highlight_line(base::to_u32("y = 1"), clean);
  LineState broken = js->initial_state();
  js->highlight_line(base::to_u32("x = \"abc"), broken);
  EXPECT_EQ(broken.depth(), clean.depth());
}

}  // namespace
}  // namespace syntax

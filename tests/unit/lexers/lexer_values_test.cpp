// Lexer values: tokens become fragments with token style classes, states carry across lines,
// and kinds compare by the highlighter's lexer they wrap.
#include <gtest/gtest.h>

#include "lexers/highlight_lexer.h"
#include "lexers/lexer_kind.h"
#include "lexers/plain_lexer.h"
#include "syntax/builtin_lexers.h"
#include "syntax/registry.h"
#include "tui/text/text.h"

namespace plok {
namespace {

using syntax::Registry;

std::vector<std::pair<std::string, std::string>> pieces(const tui::Fragments& fragments) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& f : fragments) out.emplace_back(f.style, tui::to_utf8(f.text));
  return out;
}

TEST(HighlightLexer, CommentRuleMakesOneCommentFragmentToTheLineEnd) {
  const HighlightLexer lexer(syntax::text_with_comment_lexer());
  const auto [fragments, state] = lexer.lex_line(U"say \"#\" x", lexer.initial_state());
  EXPECT_EQ(pieces(fragments), (std::vector<std::pair<std::string, std::string>>{
                                   {"class:token.text", "say \""}, {"class:token.comment", "#\" x"}}));
  ASSERT_TRUE(state);
}

TEST(HighlightLexer, CarriesTheStateIntoTheNextLine) {
  const HighlightLexer lexer(Registry::instance().by_id("c"));
  const auto first = lexer.lex_line(U"int a; /* open", lexer.initial_state());
  const auto second = lexer.lex_line(U"still */ int b;", first.second);
  ASSERT_FALSE(second.first.empty());
  EXPECT_TRUE(second.first.front().style.starts_with("class:token.comment")) << second.first.front().style;
  EXPECT_EQ(tui::to_utf8(second.first.front().text).substr(0, 8), "still */");
  EXPECT_FALSE(first.second->equals(*lexer.initial_state()));
  // The same line from the start has no comment at its front.
  const auto fresh = lexer.lex_line(U"still */ int b;", lexer.initial_state());
  EXPECT_FALSE(fresh.first.front().style.starts_with("class:token.comment"));
  // Characters are kept whole, in order.
  std::u32string joined;
  for (const auto& f : second.first) joined += f.text;
  EXPECT_EQ(joined, U"still */ int b;");
}

TEST(PlainLexer, OneUnstyledFragmentPerLine) {
  const PlainLexer lexer;
  const auto [fragments, state] = lexer.lex_line(U"# int x; /* y", lexer.initial_state());
  EXPECT_EQ(pieces(fragments), (std::vector<std::pair<std::string, std::string>>{{"", "# int x; /* y"}}));
  EXPECT_TRUE(state->equals(*lexer.initial_state()));
}

TEST(LexerKind, SameKindWhenTheSameHighlighterLexerIsWrapped) {
  const auto c1 = make_lexer(Registry::instance().by_id("c"));
  const auto c2 = make_lexer(Registry::instance().by_id("c"));
  const auto sh = make_lexer(Registry::instance().by_id("sh"));
  const auto text_only = make_lexer(Registry::instance().by_id("text"));
  const auto plain1 = make_lexer(nullptr);
  const auto plain2 = make_lexer(nullptr);
  EXPECT_NE(c1, c2);
  EXPECT_TRUE(is_same_lexer_kind(c1, c2));
  EXPECT_FALSE(is_same_lexer_kind(c1, sh));
  EXPECT_TRUE(is_same_lexer_kind(plain1, plain2));
  EXPECT_TRUE(is_same_lexer_kind(plain1, nullptr));
  // The highlighter's text-only lexer is a kind; the plain lexer is a kind of its own.
  EXPECT_FALSE(is_same_lexer_kind(text_only, plain1));
  EXPECT_EQ(lexer_kind(text_only), "text");
  EXPECT_EQ(lexer_language(plain1), nullptr);
}

}  // namespace
}  // namespace plok

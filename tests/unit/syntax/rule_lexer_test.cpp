// The program's own lexers, built from ordered regex rules.
#include <gtest/gtest.h>

#include "highlight_helpers.h"
#include "syntax/builtin_lexers.h"
#include "syntax/registry.h"
#include "syntax/rule_lexer.h"

namespace syntax {
namespace {

using testing::highlight;
using T = TokenType;

TEST(TextWithCommentLexer, FirstHashStartsCommentWhateverPrecedesIt) {
  // Quotes do not protect the hash: the text run stops in the middle of the quoted value, and the
  // closing quote belongs to the comment.
  const auto h = highlight(*text_with_comment_lexer(), "key = \"a # b\"\n# whole line\nplain\n");
  EXPECT_TRUE(h.has("key = \"a ", T::Text));
  EXPECT_TRUE(h.has("# b\"", T::Comment));
  EXPECT_TRUE(h.has("# whole line", T::Comment));
  EXPECT_TRUE(h.has("\n", T::Text));
  EXPECT_TRUE(h.has("plain", T::Text));
}

TEST(TextWithCommentLexer, CommentTokenIsOneRun) {
  LineState state;
  const auto tokens = text_with_comment_lexer()->highlight_line(U"ab #c#d", state);
  // Tokens carry lengths, not positions: "ab " is 3 characters and "#c#d" is 4. The second hash
  // starts no new token.
  EXPECT_EQ(tokens, (std::vector<Token>{{T::Text, 3}, {T::Comment, 4}}));
}

TEST(UnixConfigLexer, FieldsSeparatorsAndNumbers) {
  const auto h = highlight(*unix_config_lexer(), "root:x:0:0:root:/root:/bin/bash\n# comment\nadm:x:4:syslog,alice\n");
  EXPECT_TRUE(h.has("root", T::NameTag));
  EXPECT_TRUE(h.has(":", T::Punctuation));
  EXPECT_TRUE(h.has("0", T::LiteralNumber));
  EXPECT_TRUE(h.has("/bin/bash", T::LiteralString));
  EXPECT_TRUE(h.has("# comment", T::Comment));
  EXPECT_TRUE(h.has(",", T::Punctuation));
  EXPECT_TRUE(h.has("alice", T::Text));
}

TEST(PlainTextLexer, OneTextTokenPerLine) {
  LineState state;
  // The whole line is 11 characters long, and the comment opener in it has no effect. An empty
  // line gives an empty list instead of a token of length 0.
  EXPECT_EQ(plain_text_lexer()->highlight_line(U"int x; /* y", state), (std::vector<Token>{{T::Text, 11}}));
  EXPECT_TRUE(plain_text_lexer()->highlight_line(U"", state).empty());
}

TEST(RuleLexer, UnmatchedCharacterIsAnErrorAndRulesApplyInOrder) {
  // The third rule could take "ab12" in one piece, but an earlier rule that matches wins over a
  // later, longer one. So "ab" goes to the second rule and "12" to the first. No rule matches "?",
  // which becomes an error of length 1, and lexing goes on with "c".
  const RuleLexer lexer("t", "T", {{"[0-9]+", T::LiteralNumber}, {"[a-z]+", T::Name}, {"[a-z0-9]+", T::Keyword}});
  LineState state;
  EXPECT_EQ(lexer.highlight_line(U"ab12?c", state),
            (std::vector<Token>{{T::Name, 2}, {T::LiteralNumber, 2}, {T::Error, 1}, {T::Name, 1}}));
}

TEST(BuiltinLexers, ReachableById) {
  // These compare pointers, so the registry must hand out the very objects the accessor functions
  // return, not equal copies.
  EXPECT_EQ(Registry::instance().by_id("text-with-comment"), text_with_comment_lexer());
  EXPECT_EQ(Registry::instance().by_id("unix-config"), unix_config_lexer());
  EXPECT_EQ(Registry::instance().by_id("text"), plain_text_lexer());
}

}  // namespace
}  // namespace syntax

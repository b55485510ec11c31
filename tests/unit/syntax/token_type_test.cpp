// The token type hierarchy, the style table and the Monokai rules.
#include <gtest/gtest.h>

#include <set>

#include "syntax/monokai.h"
#include "syntax/registry.h"
#include "syntax/style_map.h"
#include "syntax/token_type.h"

namespace syntax {
namespace {

using T = TokenType;

TEST(TokenType, PathsAndNamesFollowTheHierarchy) {
  EXPECT_EQ(token_path(T::CommentPreproc), "comment.preproc");
  EXPECT_EQ(token_path(T::LiteralStringDoc), "literal.string.doc");
  EXPECT_EQ(token_path(T::NameBuiltinPseudo), "name.builtin.pseudo");
  // The root's path is empty while its name is not. The empty path is also what lets the prefix
  // check in the next test hold for types directly below the root.
  EXPECT_EQ(token_path(T::Token), "");
  EXPECT_EQ(token_name(T::KeywordType), "Keyword.Type");
  EXPECT_EQ(token_name(T::Token), "Token");
}

TEST(TokenType, PathsAreUniqueAndParentsArePrefixes) {
  std::set<std::string> seen;
  // The cast relies on the token types being numbered without gaps below TOKEN_TYPE_COUNT. Value 0
  // is left out.
  for (std::size_t i = 1; i < TOKEN_TYPE_COUNT; ++i) {
    const auto type = static_cast<T>(i);
    // insert() reports false in its second member when the path is already in the set, so two
    // types with the same path fail here.
    EXPECT_TRUE(seen.insert(token_path(type)).second) << token_path(type);
    const std::string parent = token_path(parent_of(type));
    // A search with rfind from position 0 can match only at the very start, so the result is 0
    // exactly when the parent's path is a prefix.
    EXPECT_EQ(token_path(type).rfind(parent, 0), 0u);
    EXPECT_TRUE(is_subtype_of(type, T::Token));
  }
  EXPECT_TRUE(is_subtype_of(T::CommentPreproc, T::Comment));
  EXPECT_FALSE(is_subtype_of(T::Comment, T::CommentPreproc));
  EXPECT_FALSE(is_subtype_of(T::LiteralString, T::Comment));
}

TEST(StyleMap, ChainsResolveToTheFirstNamedLink) {
  // The store belongs to the shared registry, so the expectations below depend on the language
  // definitions it has loaded, such as those for c and python3.
  const DefinitionStore& store = Registry::instance().definitions();
  EXPECT_EQ(store.token_type("c:comment"), T::Comment);
  EXPECT_EQ(store.token_type("c:type-keyword"), T::Keyword);  // c:type-keyword -> c:keyword -> def:keyword
  EXPECT_EQ(store.token_type("python3:class-name"), T::NameClass);  // via python:class-name
  EXPECT_EQ(store.token_type("def:boolean"), T::KeywordConstant);
  EXPECT_EQ(store.token_type("def:net-address"), std::nullopt);  // overlays its comment or string
  EXPECT_EQ(store.token_type("nolang:style"), std::nullopt);
}

TEST(StyleMap, TodoNotesStayComments) {
  // The TODO marker test looks for comment tokens, so the note style must be a comment kind.
  ASSERT_TRUE(token_type_for_style("def:note"));
  // The optional is dereferenced here, which is why the check above is an ASSERT and ends the test
  // when the style has no token type.
  EXPECT_TRUE(is_subtype_of(*token_type_for_style("def:note"), T::Comment));
}

TEST(Monokai, RootFirstAndPublishedColours) {
  const auto rules = monokai_rules();
  ASSERT_FALSE(rules.empty());
  EXPECT_EQ(rules.front(), (std::pair<T, std::string>{T::Token, "#f8f8f2"}));
  // A linear search that returns the first rule for exactly this type and does not fall back to a
  // parent. That is why CommentPreproc gives "(none)" below although Comment has a colour.
  const auto style_of = [&](T type) {
    for (const auto& [t, s] : rules)
      if (t == type) return s;
    // Written as a std::string so that both return statements give the lambda the same return
    // type; a bare literal would not compile.
    return std::string("(none)");
  };
  EXPECT_EQ(style_of(T::Comment), "#75715e");
  EXPECT_EQ(style_of(T::Error), "#960050 bg:#1e0010");
  EXPECT_EQ(style_of(T::GenericPrompt), "bold #f92672");
  EXPECT_EQ(style_of(T::LiteralString), "#e6db74");
  EXPECT_EQ(style_of(T::CommentPreproc), "(none)");
}

}  // namespace
}  // namespace syntax

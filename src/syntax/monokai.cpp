/*
 * Supplies the colour scheme as a table, built anew on each call, that pairs token types with
 * style strings.
 */
#include "syntax/monokai.h"

namespace syntax {

std::vector<std::pair<TokenType, std::string>> monokai_rules() {
  using T = TokenType;
  // Broader types stand before their refinements, as LiteralString does before
  // LiteralStringEscape. A string may combine a text colour, a bg: colour, bold and italic;
  // GenericEmph and GenericStrong name no colour at all.
  return {
      {T::Token, "#f8f8f2"},
      {T::Error, "#960050 bg:#1e0010"},
      {T::Comment, "#75715e"},
      {T::Keyword, "#66d9ef"},
      {T::KeywordNamespace, "#f92672"},
      {T::Operator, "#f92672"},
      {T::Punctuation, "#f8f8f2"},
      {T::Name, "#f8f8f2"},
      {T::NameAttribute, "#a6e22e"},
      {T::NameClass, "#a6e22e"},
      {T::NameDecorator, "#a6e22e"},
      {T::NameException, "#a6e22e"},
      {T::NameFunction, "#a6e22e"},
      {T::NameOther, "#a6e22e"},
      {T::NameConstant, "#66d9ef"},
      {T::NameTag, "#f92672"},
      {T::Literal, "#ae81ff"},
      {T::LiteralNumber, "#ae81ff"},
      {T::LiteralDate, "#e6db74"},
      {T::LiteralString, "#e6db74"},
      {T::LiteralStringEscape, "#ae81ff"},
      {T::GenericDeleted, "#f92672"},
      {T::GenericEmph, "italic"},
      {T::GenericInserted, "#a6e22e"},
      {T::GenericOutput, "#66d9ef"},
      {T::GenericPrompt, "bold #f92672"},
      {T::GenericStrong, "bold"},
      {T::GenericSubheading, "#75715e"},
  };
}

}  // namespace syntax

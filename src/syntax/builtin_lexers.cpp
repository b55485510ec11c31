/*
 * Defines small lexers as function-local statics, so a lexer is built on its first call and later
 * calls share the same object.
 */
#include "syntax/builtin_lexers.h"

#include "syntax/rule_lexer.h"

namespace syntax {

std::shared_ptr<const Language> text_with_comment_lexer() {
  static const auto lexer = std::make_shared<const RuleLexer>(
      "text-with-comment", "TextWithCommentLexer",
      std::vector<Rule>{{"#.*$", TokenType::Comment}, {".", TokenType::Text}});
  return lexer;
}

// A number has to fill its whole field: in "games:x:5:60" the 5 and the 60 fit, while "5a" does
// not. A field that starts with "/" runs to the next colon, commas included; elsewhere a comma
// splits the text.
std::shared_ptr<const Language> unix_config_lexer() {
  // A field is what lies between colons; the first one names the entry.
  static const auto lexer = std::make_shared<const RuleLexer>(
      "unix-config", "Unix/Linux config files",
      std::vector<Rule>{
          {"\\s*#.*$", TokenType::Comment},
          {":", TokenType::Punctuation},
          {",", TokenType::Punctuation},
          {"(?<=^|:)-?\\d+(?=:|$)", TokenType::LiteralNumber},
          {"^[^:]+", TokenType::NameTag},
          {"(?<=^|:)/[^:]*", TokenType::LiteralString},
          {"[^:,]+", TokenType::Text},
      });
  return lexer;
}

std::shared_ptr<const Language> plain_text_lexer() {
  static const auto lexer = std::make_shared<const PlainTextLexer>();
  return lexer;
}

}  // namespace syntax

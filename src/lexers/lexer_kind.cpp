/*
 * Converts between highlighter languages and lexer values, and compares lexer values by language
 * id instead of by object.
 */
#include "lexers/lexer_kind.h"

#include "lexers/highlight_lexer.h"
#include "lexers/plain_lexer.h"

namespace plok {

std::shared_ptr<const syntax::Language> lexer_language(const tui::LineLexerPtr& lexer) {
  // The cast also gives nullptr for a null lexer, so no lexer and the plain lexer look the same to
  // the functions below.
  const auto* highlight = dynamic_cast<const HighlightLexer*>(lexer.get());
  return highlight ? highlight->language() : nullptr;
}

std::string lexer_kind(const tui::LineLexerPtr& lexer) {
  const auto language = lexer_language(lexer);
  return language ? language->id() : std::string();
}

bool is_same_lexer_kind(const tui::LineLexerPtr& a, const tui::LineLexerPtr& b) {
  return lexer_kind(a) == lexer_kind(b);
}

tui::LineLexerPtr make_lexer(std::shared_ptr<const syntax::Language> language) {
  if (!language) return std::make_shared<const PlainLexer>();
  return std::make_shared<const HighlightLexer>(std::move(language));
}

}  // namespace plok

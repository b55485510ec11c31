#pragma once
// Lexer kinds of lexer values: two values are of the same kind when they wrap the same lexer kind
// of the highlighter; the plain lexer (and no lexer at all) is a kind of its own.
#include <memory>
#include <string>

#include "syntax/language.h"
#include "tui/widgets/line_lexer.h"

namespace plok {

// The highlighter's lexer kind a value wraps; nullptr for the plain lexer.
std::shared_ptr<const syntax::Language> lexer_language(const tui::LineLexerPtr& lexer);

// The kind's id ("c", "text-with-comment"); "" for the plain lexer.
std::string lexer_kind(const tui::LineLexerPtr& lexer);

bool is_same_lexer_kind(const tui::LineLexerPtr& a, const tui::LineLexerPtr& b);

// The lexer value for a language of the highlighter, or the plain lexer for nullptr.
tui::LineLexerPtr make_lexer(std::shared_ptr<const syntax::Language> language);

}  // namespace plok

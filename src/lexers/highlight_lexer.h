#pragma once
// A lexer value that highlights with one lexer kind of the highlighter. Each token becomes a
// fragment styled "class:token.<path>", so the style tables colour it by its token type.
#include <memory>
#include <string>

#include "syntax/language.h"
#include "tui/widgets/line_lexer.h"

namespace plok {

class HighlightLexer final : public tui::LineLexer {
 public:
  explicit HighlightLexer(std::shared_ptr<const syntax::Language> language);

  const std::shared_ptr<const syntax::Language>& language() const { return language_; }

  StatePtr initial_state() const override;
  std::pair<tui::Fragments, StatePtr> lex_line(std::u32string_view line, const StatePtr& state) const override;
  bool lexes_pieces() const override { return language_->resumes_inside_lines(); }
  Piece lex_piece(std::u32string_view line, std::size_t from, const StatePtr& state, std::size_t to,
                  std::size_t every) const override;

 private:
  syntax::LineState state_of(const StatePtr& state) const;
  static tui::Fragments fragments_of(std::u32string_view text, const std::vector<syntax::Token>& tokens);

  std::shared_ptr<const syntax::Language> language_;
};

// The style string of a token type: "class:token.comment.preproc".
const std::string& token_style_string(syntax::TokenType type);

}  // namespace plok

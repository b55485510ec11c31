#pragma once
// The lexer value without highlighting: each line is one unstyled fragment.
#include "tui/widgets/line_lexer.h"

namespace plok {

class PlainLexer final : public tui::LineLexer {
 public:
  StatePtr initial_state() const override;
  std::pair<tui::Fragments, StatePtr> lex_line(std::u32string_view line, const StatePtr& state) const override;
  bool lexes_pieces() const override { return true; }
  Piece lex_piece(std::u32string_view line, std::size_t from, const StatePtr& state, std::size_t to,
                  std::size_t every) const override;
};

}  // namespace plok

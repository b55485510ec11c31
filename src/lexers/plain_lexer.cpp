/*
 * Passes text through unstyled, with a state that carries nothing, so a line's result depends on
 * its text alone.
 */
#include "lexers/plain_lexer.h"

#include <algorithm>

#include <memory>

namespace plok {
namespace {

struct NoState final : tui::LineLexer::State {
  bool equals(const State& other) const override { return dynamic_cast<const NoState*>(&other) != nullptr; }
};

}  // namespace

tui::LineLexer::StatePtr PlainLexer::initial_state() const {
  static const auto state = std::make_shared<const NoState>();
  return state;
}

std::pair<tui::Fragments, tui::LineLexer::StatePtr> PlainLexer::lex_line(std::u32string_view line,
                                                                         const StatePtr&) const {
  return {{{"", std::u32string(line), {}}}, initial_state()};
}

tui::LineLexer::Piece PlainLexer::lex_piece(std::u32string_view line, std::size_t from, const StatePtr&,
                                            std::size_t to, std::size_t) const {
  // `from` is limited first because std::clamp needs its lower bound not above its upper one. For
  // a line of 5 characters, from 9 and to 12 both become 5: no fragment, but the line end state is
  // set.
  from = std::min(from, line.size());
  Piece piece;
  piece.end = std::clamp(to, from, line.size());
  if (piece.end > from) piece.fragments.push_back({"", std::u32string(line.substr(from, piece.end - from)), {}});
  if (piece.end == line.size()) piece.line_end_state = initial_state();
  return piece;
}

}  // namespace plok

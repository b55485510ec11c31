/*
 * Lexers that cannot start inside a line get a fallback here: the whole line is lexed whatever
 * range is asked, without resume points.
 */
#include "tui/widgets/line_lexer.h"

namespace tui {

LineLexer::~LineLexer() = default;
LineLexer::State::~State() = default;

LineLexer::Piece LineLexer::lex_piece(std::u32string_view line, std::size_t, const StatePtr& state, std::size_t,
                                      std::size_t) const {
  auto [fragments, next] = lex_line(line, state);
  return {std::move(fragments), line.size(), std::move(next), {}};
}

}  // namespace tui

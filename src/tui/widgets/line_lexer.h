#pragma once
// What a text area highlights with. The lexer works line by line and hands a state from the end
// of one line to the start of the next, so a change re-highlights only from the changed line on.
#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "tui/style/fragment.h"

namespace tui {

class LineLexer {
 public:
  virtual ~LineLexer();

  struct State {
    virtual ~State();
    virtual bool equals(const State& other) const = 0;
  };
  using StatePtr = std::shared_ptr<const State>;

  virtual StatePtr initial_state() const = 0;
  // Fragments of one line (without its '\n') and the state at the start of the next line. May be
  // called on more than one thread at once: a huge text is also lexed on a thread of its own.
  virtual std::pair<Fragments, StatePtr> lex_line(std::u32string_view line, const StatePtr& state) const = 0;

  // Part of a line, so that a long line is lexed only around what is shown.
  struct Piece {
    Fragments fragments;  // the characters from the start position up to `end`
    std::size_t end = 0;
    StatePtr line_end_state;  // the next line's state, when the piece reached the line's end
    std::vector<std::pair<std::size_t, StatePtr>> points;  // where lexing can resume, in order
  };
  // Whether lex_piece can start inside a line.
  virtual bool lexes_pieces() const { return false; }
  // Lexes `line` from `from` (0 with the line's state, or a point an earlier piece of the same
  // line reported, with its state) until at least `to`, reporting a point about every `every`
  // characters. The fragments are those of the whole line's lexing there. Without support it
  // lexes the whole line. `line` holds only Unicode scalar values, as a Text's lines do.
  virtual Piece lex_piece(std::u32string_view line, std::size_t from, const StatePtr& state, std::size_t to,
                          std::size_t every) const;
};

using LineLexerPtr = std::shared_ptr<const LineLexer>;

}  // namespace tui

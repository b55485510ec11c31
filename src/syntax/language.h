#pragma once
// A lexer kind: highlights a text line by line, carrying a state from one line to the next.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/line_state.h"
#include "syntax/token_type.h"

namespace syntax {

struct Token {
  TokenType type;
  std::size_t length;  // code points

  bool operator==(const Token&) const = default;
};

// A place inside a line where highlighting can pick up again: the position and what is open there.
struct LinePoint {
  std::size_t position = 0;
  LineState state;
};

// Part of one line's highlighting, from a LinePoint on.
struct LinePiece {
  std::vector<Token> tokens;  // from the start point up to `end`
  std::size_t end = 0;
  std::optional<LineState> line_end_state;  // the next line's state, when the piece reached the end
  std::vector<LinePoint> points;            // places inside the piece to resume from, in order
};

class Language {
 public:
  virtual ~Language() = default;

  virtual const std::string& id() const = 0;
  virtual const std::string& name() const = 0;
  virtual LineState initial_state() const = 0;
  // Tokens for one line given without its line break; `state` becomes the next line's state.
  // The lengths add up to the line's length.
  virtual std::vector<Token> highlight_line(std::u32string_view line, LineState& state) const = 0;

  // Whether highlight_piece can start inside a line, so that a long line is highlighted only
  // around what is shown.
  virtual bool resumes_inside_lines() const { return false; }
  // Highlights `line` from `start` (position 0 with the line's state, or a point an earlier piece
  // of the same line reported) until at least `to`, reporting a resumable point about every
  // `every` characters. The tokens are those the whole line's highlighting gives there.
  // `line` must hold only Unicode scalar values (decoded UTF-8 does): a long line is asked for
  // piece after piece, and checking all of it each time would cost more than the piece.
  virtual LinePiece highlight_piece(std::u32string_view line, const LinePoint& start, std::size_t,
                                    std::size_t) const {
    LinePiece piece;
    LineState state = start.state;
    piece.tokens = highlight_line(line, state);
    piece.end = line.size();
    piece.line_end_state = std::move(state);
    return piece;
  }
};

}  // namespace syntax

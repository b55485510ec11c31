#pragma once
// A lexer kind: highlights a text line by line, carrying a state from one line to the next.
#include <cstddef>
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

class Language {
 public:
  virtual ~Language() = default;

  virtual const std::string& id() const = 0;
  virtual const std::string& name() const = 0;
  virtual LineState initial_state() const = 0;
  // Tokens for one line given without its line break; `state` becomes the next line's state.
  // The lengths add up to the line's length.
  virtual std::vector<Token> highlight_line(std::u32string_view line, LineState& state) const = 0;
};

}  // namespace syntax

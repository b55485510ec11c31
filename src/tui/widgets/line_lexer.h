#pragma once
// What a text area highlights with. The lexer works line by line and hands a state from the end
// of one line to the start of the next, so a change re-highlights only from the changed line on.
#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>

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
  // Fragments of one line (without its '\n') and the state at the start of the next line.
  virtual std::pair<Fragments, StatePtr> lex_line(std::u32string_view line, const StatePtr& state) const = 0;
};

using LineLexerPtr = std::shared_ptr<const LineLexer>;

// Lines longer than this (in characters) are neither lexed nor decorated, and only a part of
// them around the cursor is laid out: the cost of a frame must not grow with one line's length.
inline constexpr std::size_t kLongLineLimit = 20000;

}  // namespace tui

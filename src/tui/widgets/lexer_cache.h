#pragma once
// Highlighted lines of a text, with the lexer state remembered at regular line starts. A change
// of the text drops only what lies after the first changed line, and lines are lexed only when
// asked for, so a keystroke never re-lexes the whole text.
#include <map>
#include <unordered_map>

#include "tui/text/text.h"
#include "tui/widgets/line_lexer.h"

namespace tui {

class LexerCache {
 public:
  void set_lexer(LineLexerPtr lexer);  // drops everything cached
  const LineLexerPtr& lexer() const { return lexer_; }

  // Fragments of one line of `text`; one fragment with style "" without a lexer.
  Fragments line(const Text& text, std::size_t row);

  // For tests: how many lines were lexed since the cache was created.
  std::size_t lexed_lines() const { return lexed_lines_; }

 private:
  void sync(const Text& text);
  void clear();
  LineLexer::StatePtr lex_from(std::size_t row, LineLexer::StatePtr state, std::size_t target);

  LineLexerPtr lexer_;
  Text text_;
  std::map<std::size_t, LineLexer::StatePtr> checkpoints_;  // state at the start of a line
  struct Line {
    Fragments fragments;
    LineLexer::StatePtr start_state;
  };
  std::unordered_map<std::size_t, Line> lines_;
  std::size_t next_row_ = 0;  // where sequential lexing stopped: the state at its start
  LineLexer::StatePtr next_state_;
  std::size_t lexed_lines_ = 0;
};

}  // namespace tui

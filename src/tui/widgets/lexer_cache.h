#pragma once
// Highlighted lines of a text, with the lexer state remembered at regular line starts. A change
// of the text drops only what lies after the first changed line, and lines are lexed only when
// asked for, so a keystroke never re-lexes the whole text. The lines below a change are taken
// back unlexed once the lexing reaches one of them in the state it had before.
//
// In a huge text only a band of lines around what was shown last is remembered, and a pass on
// another thread works out the states through the whole text: a jump further than the pass has
// got starts lexing a little before the target with the lexer's initial state, and its colours
// can be off (inside a very long comment, say) until the pass gets there and the lines are
// lexed again. Neither a jump nor a keystroke costs a pass over the whole text on the UI thread.
//
// Inside a long line the lexer's state is remembered every thousand characters or so, so that a
// part of it is lexed from the nearest such point before it, and no further than asked. A part
// far beyond the known points is shown from a guess while a pass on another thread finds the
// states on the way there; once it has, the screen is drawn again and the part is lexed from
// the pass's last point before it.
#include <map>
#include <memory>
#include <optional>

#include "tui/text/text.h"
#include "tui/widgets/line_lexer.h"
#include "tui/widgets/line_point_pass.h"
#include "tui/widgets/line_state_pass.h"

namespace tui {

class LexerCache {
 public:
  void set_lexer(LineLexerPtr lexer);  // drops everything cached
  const LineLexerPtr& lexer() const { return lexer_; }

  // Fragments of one line of `text`; one fragment with style "" without a lexer. Valid until the
  // next call.
  const Fragments& line(const Text& text, std::size_t row);
  // Fragments of the characters [from, to) of one line of `text` (`line` is that line's text).
  Fragments piece(const Text& text, std::size_t row, std::u32string_view line, std::size_t from, std::size_t to);

  // For tests: how many lines were lexed since the cache was created.
  std::size_t lexed_lines() const { return lexed_lines_; }
  // For tests: how many characters pieces of lines lexed since the cache was created.
  std::size_t lexed_piece_characters() const { return lexed_piece_characters_; }
  // For tests and benchmarks: how many lines and pieces were handed out lexed from a guessed
  // state, to be put right later.
  std::size_t guessed_results() const { return guessed_results_; }
  // For benchmarks: the rows before which a pass has worked out the states (all without a pass).
  std::size_t passed_rows() const { return pass_ ? pass_->covered_rows() : static_cast<std::size_t>(-1); }

 private:
  struct Line {
    Fragments fragments;
    LineLexer::StatePtr start_state;
    LineLexer::StatePtr end_state;  // the next line's start state
  };

  // States inside one long line, valid while the line starts in `start_state`, and the
  // fragments lexed from one point (or the line's start) to the next, near what was shown.
  struct Segment {
    std::size_t end;  // a point
    Fragments fragments;
  };
  struct LinePoints {
    LineLexer::StatePtr start_state;
    std::map<std::size_t, LineLexer::StatePtr> points;
    std::map<std::size_t, Segment> segments;  // by start
  };

  void sync(const Text& text);
  // The characters [from, to) lexed from `state` a little before them, for a frame that has not
  // found the real state there yet; asks for another frame.
  Fragments guessed_piece(std::u32string_view line, const LineLexer::StatePtr& state, std::size_t from, std::size_t to);
  std::pair<std::size_t, LineLexer::StatePtr> resume_point(std::size_t row);
  LineLexer::StatePtr start_state(std::size_t row);
  void forget_points_after(std::size_t row, std::size_t column);
  void keep_unchanged_lines(const Text& text, Index same);
  bool take_unchanged_line(std::size_t row, LineLexer::StatePtr& state, std::size_t target);
  void clear();
  std::size_t band_start() const;
  void lex_from(std::size_t row, LineLexer::StatePtr state, std::size_t target);
  void forget_rows_before(std::size_t row);

  // Texts with more lines than this get exact states from a pass on another thread.
  static constexpr std::size_t LINES_FOR_A_PASS = 20000;
  void update_pass(std::size_t changed_row);
  void start_pass();
  void drop_guessed_lines();
  bool guessed_row(std::size_t row) const { return guessed_from_ && row >= *guessed_from_; }
  // Moves `at` to the point pass's last point before `from`, if that is further on; whether the
  // pass has found all the points of the line.
  bool take_passed_point(std::size_t row, const LineLexer::StatePtr& state, std::size_t from, std::size_t& at,
                         LineLexer::StatePtr& at_state);

  LineLexerPtr lexer_;
  Fragments plain_line_;  // the last line asked for without a lexer
  Text text_;
  std::unique_ptr<LineStatePass> pass_;
  std::unique_ptr<LinePointPass> point_pass_;  // started by the first line too long for a frame
  // Lines from this row on were lexed from a guessed state (after a far jump).
  std::optional<std::size_t> guessed_from_;
  std::map<std::size_t, LineLexer::StatePtr> checkpoints_;  // state at the start of a line
  std::map<std::size_t, Line> lines_;
  // Lines after the last change, under their new rows: theirs until the lexing reaches one in
  // another state than it started in before.
  std::map<std::size_t, Line> unchanged_;
  std::map<std::size_t, LinePoints> line_points_;  // by row
  std::size_t next_row_ = 0;  // where sequential lexing stopped: the state at its start
  LineLexer::StatePtr next_state_;
  std::size_t lexed_lines_ = 0;
  std::size_t lexed_piece_characters_ = 0;
  std::size_t guessed_results_ = 0;
};

}  // namespace tui

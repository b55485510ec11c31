#pragma once
// What a processor working on a piece of a long line reads of the line around the piece.
#include <cstddef>

#include "tui/widgets/processor.h"

namespace plok {

class LineContext {
 public:
  // `piece_length`: source characters the input's fragments hold (processors before the tabs).
  LineContext(const tui::TransformationInput& input, std::size_t piece_length);

  bool whole_line() const { return piece_start_ == 0 && piece_end_ == line_length_; }
  std::size_t piece_start() const { return piece_start_; }
  std::size_t piece_end() const { return piece_end_; }
  std::size_t line_length() const { return line_length_; }
  tui::Index line_start() const { return line_start_; }

  char32_t at(std::size_t column) const;
  // Whether the columns [from, to) of the line are all blanks.
  bool all_blanks(std::size_t from, std::size_t to) const;
  // How many blanks (or word characters) end at `column` / start at `column`, counting no
  // further than `limit`.
  std::size_t blanks_before(std::size_t column, std::size_t limit) const;
  std::size_t blanks_after(std::size_t column, std::size_t limit) const;
  std::size_t word_chars_before(std::size_t column, std::size_t limit) const;
  std::size_t word_chars_after(std::size_t column, std::size_t limit) const;

 private:
  template <typename Pred>
  std::size_t run_before(std::size_t column, std::size_t limit, Pred pred) const;
  template <typename Pred>
  std::size_t run_after(std::size_t column, std::size_t limit, Pred pred) const;

  const tui::Text& text_;
  tui::Index line_start_;
  std::size_t line_length_;
  std::size_t piece_start_;
  std::size_t piece_end_;
};

}  // namespace plok

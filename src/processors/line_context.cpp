/*
 * Works out which columns of its line a piece covers and reads the characters around it from the
 * document's text. Columns count from the line's start, not the piece's. The text is held by
 * reference, so a LineContext must not outlive the document of its input.
 */
#include "processors/line_context.h"

#include <algorithm>

#include "tui/text/chars.h"

namespace plok {

// The members are set in the order they are declared, each from those before it. The borders are
// clamped to the line: a start of 90 and a length of 20 in a line of 100 give 90 to 100.
LineContext::LineContext(const tui::TransformationInput& input, std::size_t piece_length)
    : text_(input.document.text()),
      line_start_(input.line_start ? *input.line_start : text_.line_start(input.lineno)),
      line_length_(input.line_length ? *input.line_length : text_.line_end(input.lineno) - line_start_),
      piece_start_(std::min(input.slice_start, line_length_)),
      piece_end_(std::min(piece_start_ + piece_length, line_length_)) {
  // Whole-line input is taken as it is, whatever the document holds.
  if (!input.is_piece) {
    piece_start_ = 0;
    piece_end_ = line_length_ = piece_length;
  }
}

// The column is not checked against the line's length; the run methods and all_blanks do that
// themselves.
char32_t LineContext::at(std::size_t column) const { return text_.at(line_start_ + column); }

bool LineContext::all_blanks(std::size_t from, std::size_t to) const {
  to = std::min(to, line_length_);
  if (from >= to) return true;
  bool blank = true;
  // A blank is one byte in UTF-8 and every byte of any other character differs from it.
  text_.for_each_chunk(line_start_ + from, to - from, [&](std::string_view chunk) {
    // Returning false has to end the walk, or a later chunk of blanks would overwrite the answer.
    blank = chunk.find_first_not_of(' ') == std::string_view::npos;
    return blank;
  });
  return blank;
}

template <typename Pred>
std::size_t LineContext::run_before(std::size_t column, std::size_t limit, Pred pred) const {
  // n < column stops the run at the line's start and keeps the subtraction from wrapping.
  std::size_t n = 0;
  while (n < limit && n < column && pred(at(column - n - 1))) ++n;
  return n;
}

template <typename Pred>
std::size_t LineContext::run_after(std::size_t column, std::size_t limit, Pred pred) const {
  std::size_t n = 0;
  while (n < limit && column + n < line_length_ && pred(at(column + n))) ++n;
  return n;
}

std::size_t LineContext::blanks_before(std::size_t column, std::size_t limit) const {
  return run_before(column, limit, [](char32_t c) { return c == U' '; });
}

std::size_t LineContext::blanks_after(std::size_t column, std::size_t limit) const {
  return run_after(column, limit, [](char32_t c) { return c == U' '; });
}

std::size_t LineContext::word_chars_before(std::size_t column, std::size_t limit) const {
  return run_before(column, limit, tui::is_word_char);
}

std::size_t LineContext::word_chars_after(std::size_t column, std::size_t limit) const {
  return run_after(column, limit, tui::is_word_char);
}

}  // namespace plok

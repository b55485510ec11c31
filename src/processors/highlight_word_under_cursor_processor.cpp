/*
 * Splits the line into runs of word characters and styles those equal to the word under the
 * cursor. For a piece of a line, the text compared is the piece with some neighbouring characters
 * on both sides, and the ranges found are then cut back to the piece.
 */
#include "processors/highlight_word_under_cursor_processor.h"

#include <algorithm>

#include "processors/line_context.h"
#include "tui/layout/fragment_utils.h"
#include "tui/text/chars.h"
#include "util/editing/editing_primitives.h"

namespace plok {

std::optional<std::u32string> HighlightWordUnderCursorProcessor::line_key(const tui::Document&, std::size_t) const {
  return get_word_under_cursor();
}

tui::Transformation HighlightWordUnderCursorProcessor::apply_transformation(const tui::TransformationInput& input) const {
  const tui::Fragments& fragments = input.fragments;
  if (fragments.empty()) return tui::Transformation::unchanged();
  const std::u32string word = get_word_under_cursor();
  // An empty word ends here too, as all_of is true for an empty range.
  if (std::all_of(word.begin(), word.end(), tui::is_whitespace)) return tui::Transformation::unchanged();

  // On a piece of a line, the words its borders cut are read on to where they end, or far
  // enough to tell they are longer than the word.
  const std::u32string piece = tui::fragments_text(fragments);
  const LineContext line(input, piece.size());
  // One character more than the word is enough: for "cat" up to four are read, and a run of four
  // can no longer equal it.
  const std::size_t before = line.word_chars_before(line.piece_start(), word.size() + 1);
  const std::size_t after = line.word_chars_after(line.piece_end(), word.size() + 1);
  std::u32string text;
  for (std::size_t i = before; i > 0; --i) text.push_back(line.at(line.piece_start() - i));
  text += piece;
  for (std::size_t i = 0; i < after; ++i) text.push_back(line.at(line.piece_end() + i));

  std::vector<tui::StyleRange> ranges;
  std::size_t start = 0;
  while (start < text.size()) {
    if (!tui::is_word_char(text[start])) {
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end < text.size() && tui::is_word_char(text[end])) ++end;
    // If "cat" is cut after "ca", `before` is 2 and the run 0 to 3 becomes 0 to 1 in the piece. A
    // run wholly outside the piece fails the test below.
    const std::size_t from = std::max(start, before) - before;
    const std::size_t to = std::min(end - before, piece.size());
    if (end > before && from < to && std::u32string_view(text).substr(start, end - start) == word) {
      ranges.push_back({from, to, style_});
    }
    start = end;
  }
  return {tui::with_styles(fragments, ranges), {}, {}};
}

}  // namespace plok

#include "processors/show_multiple_white_space_processor.h"

#include "processors/blank_marks.h"
#include "processors/line_context.h"
#include "tui/layout/fragment_utils.h"

namespace plok {
namespace {

bool has_inner_run(std::u32string_view text) {
  const std::size_t first = text.find_first_not_of(BLANK);
  if (first == std::u32string_view::npos) return false;
  const std::size_t last = text.find_last_not_of(BLANK);
  return text.substr(first, last - first + 1).find(U"  ") != std::u32string_view::npos;
}

// A run of blanks in a piece, with the blanks of the line that go on beyond the piece.
struct Run {
  std::size_t from;  // in the piece
  std::size_t to;
  std::size_t length;  // in the line, up to one blank beyond each border
  bool inner;          // neither at the line's start nor at its end
  bool counts() const { return length >= 2; }
};

// The runs of the piece's characters, read on into the line where they touch the piece's borders.
// Beyond the borders a blank next to an unmarked one is unmarked itself: were it marked at a line
// end, the whole run would be.
std::vector<Run> runs_of(std::u32string_view text, const LineContext& line) {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != BLANK) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && text[j] == BLANK) ++j;
    Run run{i, j, j - i, true};
    if (i == 0) {
      const std::size_t more = line.blanks_before(line.piece_start(), line.piece_start());
      run.length += std::min<std::size_t>(more, 1);
      run.inner = more < line.piece_start();
    }
    if (j == text.size()) {
      const std::size_t left = line.line_length() - line.piece_end();
      const std::size_t more = line.blanks_after(line.piece_end(), left);
      run.length += std::min<std::size_t>(more, 1);
      run.inner = run.inner && more < left;
    }
    runs.push_back(run);
    i = j;
  }
  return runs;
}

}  // namespace

tui::Transformation ShowMultipleWhiteSpaceProcessor::apply_transformation(const tui::TransformationInput& input) const {
  const char32_t dot = get_char_();
  const tui::Fragments& fragments = input.fragments;
  if (fragments.empty()) return {fragments, {}, {}};
  const std::u32string text = tui::fragments_text(fragments);
  const LineContext line(input, text.size());
  if (line.whole_line()) {
    if (!has_inner_run(text)) return {fragments, {}, {}};
    tui::Fragments characters = tui::explode_fragments(fragments);
    // A marked blank is a dot afterwards; the class it carries lets the run go on past two.
    for (std::size_t i = 0; i + 1 < characters.size(); ++i) {
      tui::Fragment& current = characters[i];
      tui::Fragment& next = characters[i + 1];
      if (is_blank(current) && is_blank(next)) {
        mark_blank(current, style_, dot);
        mark_blank(next, style_, dot);
      } else if (current.style.find(style_) != std::string::npos && is_blank(next)) {
        mark_blank(next, style_, dot);
      }
    }
    return {std::move(characters), {}, {}};
  }

  // A piece: the same marks, every run of two or more blanks once the line has an inner one.
  const std::vector<Run> runs = runs_of(text, line);
  bool any = false;
  bool inner = false;
  for (const Run& run : runs) {
    any = any || run.counts();
    inner = inner || (run.counts() && run.inner);
  }
  if (!any) return {fragments, {}, {}};
  if (!inner) {
    std::u32string whole(line.line_length(), U'x');
    for (std::size_t i = 0; i < whole.size(); ++i) whole[i] = line.at(i);
    inner = has_inner_run(whole);  // only when no blank processor ran before: a rare, slow case
  }
  if (!inner) return {fragments, {}, {}};
  tui::Fragments characters = tui::explode_fragments(fragments);
  for (const Run& run : runs) {
    if (!run.counts()) continue;
    for (std::size_t i = run.from; i < run.to; ++i) mark_blank(characters[i], style_, dot);
  }
  return {std::move(characters), {}, {}};
}

}  // namespace plok

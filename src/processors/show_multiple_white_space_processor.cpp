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

// A whole line's marks: two blanks side by side become dots, and a dot (or a character already in
// the class) carries the run on to a blank after it. A character marked twice gets the class twice.
std::vector<tui::StyleRange> whole_line_marks(const tui::Fragments& fragments, std::u32string_view text,
                                              std::string_view style, char32_t dot) {
  std::u32string shown(text);
  std::vector<bool> in_class;
  in_class.reserve(text.size());
  for (const tui::Fragment& f : fragments) in_class.insert(in_class.end(), f.text.size(), f.style.find(style) != std::string::npos);
  std::vector<int> marks(text.size(), 0);
  const auto mark = [&](std::size_t i) {
    ++marks[i];
    shown[i] = dot;
  };
  for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
    if (shown[i] == BLANK && shown[i + 1] == BLANK) {
      mark(i);
      mark(i + 1);
    } else if ((in_class[i] || marks[i] > 0) && shown[i + 1] == BLANK) {
      mark(i + 1);
    }
  }
  std::vector<tui::StyleRange> ranges;
  for (std::size_t i = 0; i < marks.size();) {
    std::size_t j = i + 1;
    while (j < marks.size() && marks[j] == marks[i]) ++j;
    for (int k = 0; k < marks[i]; ++k) ranges.push_back({i, j, style});
    i = j;
  }
  return ranges;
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
  if (fragments.empty()) return tui::Transformation::unchanged();
  const std::u32string text = tui::fragments_text(fragments);
  const LineContext line(input, text.size());
  if (line.whole_line()) {
    if (!has_inner_run(text)) return tui::Transformation::unchanged();
    return {with_blanks_marked(fragments, whole_line_marks(fragments, text, style_, dot), dot), {}, {}};
  }

  // A piece: the same marks, every run of two or more blanks once the line has an inner one.
  const std::vector<Run> runs = runs_of(text, line);
  bool any = false;
  bool inner = false;
  for (const Run& run : runs) {
    any = any || run.counts();
    inner = inner || (run.counts() && run.inner);
  }
  if (!any) return tui::Transformation::unchanged();
  if (!inner) {
    std::u32string whole(line.line_length(), U'x');
    for (std::size_t i = 0; i < whole.size(); ++i) whole[i] = line.at(i);
    inner = has_inner_run(whole);  // only when no blank processor ran before: a rare, slow case
  }
  if (!inner) return tui::Transformation::unchanged();
  std::vector<tui::StyleRange> marks;
  for (const Run& run : runs) {
    if (run.counts()) marks.push_back({run.from, run.to, style_});
  }
  return {with_blanks_marked(fragments, marks, dot), {}, {}};
}

}  // namespace plok

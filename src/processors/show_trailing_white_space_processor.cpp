/*
 * Marks blanks at the end of a line by writing a visible character over them, one piece of the
 * line at a time. A piece that ends in blanks counts as trailing when the rest of the line after
 * it is blank too, which LineContext answers.
 */
#include "processors/show_trailing_white_space_processor.h"

#include "processors/blank_marks.h"
#include "processors/line_context.h"
#include "tui/layout/fragment_utils.h"

namespace plok {

ShowTrailingWhiteSpaceProcessor::ShowTrailingWhiteSpaceProcessor(DotCharacterFunction get_char, std::string style)
    : get_char_(std::move(get_char)), style_(std::move(style)) {}

tui::Transformation ShowTrailingWhiteSpaceProcessor::apply_transformation(const tui::TransformationInput& input) const {
  const tui::Fragments& fragments = input.fragments;
  if (fragments.empty() || !fragments.back().text.ends_with(BLANK)) return tui::Transformation::unchanged();
  const LineContext line(input, tui::fragments_length(fragments));
  if (!line.all_blanks(line.piece_end(), line.line_length())) return tui::Transformation::unchanged();
  const char32_t dot = get_char_();
  const std::u32string text = tui::fragments_text(fragments);
  const std::size_t last = text.find_last_not_of(BLANK);
  // For "ab  " the last non-blank is at 1, so the marks cover 2 up to 4. A piece of nothing but
  // blanks gives npos and is marked from 0.
  const std::size_t from = last == std::u32string::npos ? 0 : last + 1;
  return {with_blanks_marked(fragments, {{from, text.size(), style_}}, dot), {}, {}};
}

}  // namespace plok

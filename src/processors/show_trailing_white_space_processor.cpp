#include "processors/show_trailing_white_space_processor.h"

#include "processors/blank_marks.h"
#include "processors/line_context.h"
#include "tui/layout/fragment_utils.h"

namespace plok {

ShowTrailingWhiteSpaceProcessor::ShowTrailingWhiteSpaceProcessor(DotCharacterFunction get_char, std::string style)
    : get_char_(std::move(get_char)), style_(std::move(style)) {}

tui::Transformation ShowTrailingWhiteSpaceProcessor::apply_transformation(const tui::TransformationInput& input) const {
  const tui::Fragments& fragments = input.fragments;
  if (fragments.empty() || !fragments.back().text.ends_with(BLANK)) return {fragments, {}, {}};
  const LineContext line(input, tui::fragments_length(fragments));
  if (!line.all_blanks(line.piece_end(), line.line_length())) return {fragments, {}, {}};
  const char32_t dot = get_char_();
  tui::Fragments characters = tui::explode_fragments(fragments);
  for (auto it = characters.rbegin(); it != characters.rend() && is_blank(*it); ++it) mark_blank(*it, style_, dot);
  return {std::move(characters), {}, {}};
}

}  // namespace plok

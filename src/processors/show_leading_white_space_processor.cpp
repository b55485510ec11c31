#include "processors/show_leading_white_space_processor.h"

#include "processors/blank_marks.h"
#include "processors/line_context.h"
#include "tui/layout/fragment_utils.h"

namespace plok {

ShowLeadingWhiteSpaceProcessor::ShowLeadingWhiteSpaceProcessor(DotCharacterFunction get_char, std::string style)
    : get_char_(std::move(get_char)), style_(std::move(style)) {}

tui::Transformation ShowLeadingWhiteSpaceProcessor::apply_transformation(const tui::TransformationInput& input) const {
  const tui::Fragments& fragments = input.fragments;
  if (fragments.empty() || !tui::fragments_text(fragments).starts_with(BLANK)) return {fragments, {}, {}};
  const LineContext line(input, tui::fragments_length(fragments));
  if (!line.all_blanks(0, line.piece_start())) return {fragments, {}, {}};
  const char32_t dot = get_char_();
  tui::Fragments characters = tui::explode_fragments(fragments);
  for (tui::Fragment& character : characters) {
    if (!is_blank(character)) break;
    mark_blank(character, style_, dot);
  }
  return {std::move(characters), {}, {}};
}

}  // namespace plok

/*
 * Replaces the opening run of blanks with dots, leaving the line unchanged when its first
 * character is something else.
 */
#include "processors/show_leading_white_space_processor.h"

#include <algorithm>

#include "processors/blank_marks.h"
#include "processors/line_context.h"
#include "tui/layout/fragment_utils.h"

namespace plok {

ShowLeadingWhiteSpaceProcessor::ShowLeadingWhiteSpaceProcessor(DotCharacterFunction get_char, std::string style)
    : get_char_(std::move(get_char)), style_(std::move(style)) {}

tui::Transformation ShowLeadingWhiteSpaceProcessor::apply_transformation(const tui::TransformationInput& input) const {
  const tui::Fragments& fragments = input.fragments;
  // Empty fragments are passed over, so front() has a character to read.
  const auto first = std::find_if(fragments.begin(), fragments.end(), [](const auto& f) { return !f.text.empty(); });
  if (first == fragments.end() || first->text.front() != BLANK) return tui::Transformation::unchanged();
  const LineContext line(input, tui::fragments_length(fragments));
  // A piece from mid-line may start with blanks that follow a word; they count only if everything
  // before them is blank.
  if (!line.all_blanks(0, line.piece_start())) return tui::Transformation::unchanged();
  const char32_t dot = get_char_();
  const std::u32string text = tui::fragments_text(fragments);
  // In an all-blank text the search gives npos, which min turns into the text's size.
  const std::size_t blanks = std::min(text.find_first_not_of(BLANK), text.size());
  return {with_blanks_marked(fragments, {{0, blanks, style_}}, dot), {}, {}};
}

}  // namespace plok

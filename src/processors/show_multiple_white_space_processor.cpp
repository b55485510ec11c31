#include "processors/show_multiple_white_space_processor.h"

#include "processors/blank_marks.h"
#include "tui/layout/fragment_utils.h"

namespace plok {
namespace {

bool has_inner_run(std::u32string_view text) {
  const std::size_t first = text.find_first_not_of(BLANK);
  if (first == std::u32string_view::npos) return false;
  const std::size_t last = text.find_last_not_of(BLANK);
  return text.substr(first, last - first + 1).find(U"  ") != std::u32string_view::npos;
}

}  // namespace

tui::Transformation ShowMultipleWhiteSpaceProcessor::apply_transformation(const tui::TransformationInput& input) const {
  const char32_t dot = get_char_();
  const tui::Fragments& fragments = input.fragments;
  if (fragments.empty() || !has_inner_run(tui::fragments_text(fragments))) return {fragments, {}, {}};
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

}  // namespace plok

#include "processors/highlight_word_under_cursor_processor.h"

#include <algorithm>

#include "tui/layout/fragment_utils.h"
#include "tui/text/chars.h"
#include "util/text_helper.h"

namespace plok {

tui::Transformation HighlightWordUnderCursorProcessor::apply_transformation(const tui::TransformationInput& input) const {
  const tui::Fragments& fragments = input.fragments;
  if (fragments.empty()) return {fragments, {}, {}};
  const std::u32string word = get_word_under_cursor();
  if (std::all_of(word.begin(), word.end(), tui::is_whitespace)) return {fragments, {}, {}};

  const std::u32string text = tui::fragments_text(fragments);
  tui::Fragments characters;
  std::size_t start = 0;
  while (start < text.size()) {
    if (!tui::is_word_char(text[start])) {
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end < text.size() && tui::is_word_char(text[end])) ++end;
    if (std::u32string_view(text).substr(start, end - start) == word) {
      if (characters.empty()) characters = tui::explode_fragments(fragments);
      tui::add_style(characters, start, end, style_);
    }
    start = end;
  }
  if (characters.empty()) return {fragments, {}, {}};
  return {std::move(characters), {}, {}};
}

}  // namespace plok

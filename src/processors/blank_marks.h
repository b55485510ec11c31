#pragma once
// Shared by the blank processors: the marking of blanks as dots in an extra class.
#include <string_view>
#include <vector>

#include "tui/layout/fragment_utils.h"
#include "tui/style/fragment.h"

namespace plok {

inline constexpr char32_t BLANK = U' ';

// Each run of characters becomes dots with `style` after their classes, so that a match or word
// highlight keeps its background.
inline tui::Fragments with_blanks_marked(const tui::Fragments& fragments, const std::vector<tui::StyleRange>& runs,
                                         char32_t dot) {
  tui::Fragments marked = tui::with_styles(fragments, runs);
  for (const tui::StyleRange& run : runs) tui::replace_characters(marked, run.from, run.to, dot);
  return marked;
}

}  // namespace plok

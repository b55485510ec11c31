#pragma once
// Clusters whose width terminals do not agree on: the cursor after writing one cannot be trusted.
#include <string_view>

namespace tui {

// Whether a terminal may advance its cursor by a different number of cells than this program
// counts for `cluster` (UTF-8 of one screen cell: a base and the marks joined to it). That is
// any cluster of several code points (marks, joiners, selectors, modifiers: terminals join or
// split them by rules of their own), a lone mark or format character, Hangul vowel and final
// jamo (counted 1 here, 0 by many terminals), regional indicators and pictographs (whose width
// changed between Unicode versions), and unassigned code points.
bool has_disputed_width(std::string_view cluster);

}  // namespace tui

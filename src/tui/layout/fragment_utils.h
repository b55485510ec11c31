#pragma once
// Small operations on fragment lists used while laying out and drawing.
#include <string>
#include <vector>

#include "tui/style/fragment.h"

namespace tui {

std::u32string fragments_text(const Fragments& fragments);
int fragments_width(const Fragments& fragments);      // terminal cells
std::size_t fragments_length(const Fragments& fragments);  // characters
// Splits at '\n' (the break itself is dropped); a text ending in '\n' gives an empty last line.
std::vector<Fragments> split_lines(Fragments fragments);
// The characters [from, to) of the fragments, cut where needed.
Fragments slice_fragments(const Fragments& fragments, std::size_t from, std::size_t to);
struct StyleRange {
  std::size_t from = 0;  // characters [from, to)
  std::size_t to = 0;
  std::string_view style;
};
// The fragments with the style of every range joined to the characters it covers, in the order
// of the ranges where they overlap; cut only at the ranges' borders.
Fragments with_styles(Fragments fragments, const std::vector<StyleRange>& ranges);
// Puts `c` in place of the characters [from, to).
void replace_characters(Fragments& fragments, std::size_t from, std::size_t to, char32_t c);

}  // namespace tui

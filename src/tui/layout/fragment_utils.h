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
std::vector<Fragments> split_lines(const Fragments& fragments);
// The characters [from, to) of the fragments, cut where needed.
Fragments slice_fragments(const Fragments& fragments, std::size_t from, std::size_t to);
// One fragment per character, each keeping its style and handler.
Fragments explode_fragments(const Fragments& fragments);
// Appends " <style>" to the characters [from, to) of an exploded list.
void add_style(Fragments& exploded, std::size_t from, std::size_t to, std::string_view style);

}  // namespace tui

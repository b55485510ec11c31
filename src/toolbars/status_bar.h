#pragma once
// The two status rows: file name and flags above the text, key hints and cursor position below.
// Each function is asked on every redraw, so each stays cheap on a very large text.
#include <string>

#include "tui/style/fragment.h"
#include "tui/text/document.h"

namespace plok {

tui::Fragments get_statusbar_top_text();
tui::Fragments get_statusbar_bottom_left_text();
// Plain text; the layout aligns it to the right edge.
std::string get_statusbar_bottom_right_text();

// "(selected chars: 5, lines: 2)", or "" when nothing is selected. Counted in the rope, so a
// selection of the whole of a large file is never copied.
std::string get_selection_information(const tui::Document& document);

// "{info} {row}:{column} " with the row right-aligned in 5 and the column left-aligned in 3,
// both counted from 1; longer numbers widen their field.
std::string format_cursor_position(const std::string& information, std::size_t row, std::size_t column);

}  // namespace plok

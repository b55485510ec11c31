#pragma once
// The merge orders of the style tables; a later table overrides an earlier one per attribute.
#include <vector>

#include "tui/style/style.h"

namespace plok {

// Monokai, common_style, dark_style, monokai_fixes_style. The extras append their own table.
std::vector<tui::Style> main_screen_style_tables();

// Monokai, monokai_fixes_style: only token colours reach the terminal.
std::vector<tui::Style> print_style_tables();

tui::MergedStyle get_main_screen_style();
tui::MergedStyle get_print_style();

}  // namespace plok

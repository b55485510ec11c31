#include "styles/merged_styles.h"

#include "styles/common_style.h"
#include "styles/dark_style.h"
#include "styles/monokai_fixes_style.h"
#include "styles/monokai_style.h"
#include "tui/app/default_style.h"

namespace plok {

std::vector<tui::Style> main_screen_style_tables() {
  return {monokai_style(), common_style(), dark_style(), monokai_fixes_style()};
}

// Print mode takes the highlighter's colours only, plus the look of the "^X" it writes for
// control characters on a terminal.
std::vector<tui::Style> print_style_tables() {
  return {monokai_style(), monokai_fixes_style(), tui::Style{CONTROL_CHARACTER_RULE}};
}

// The toolkit's own defaults (selection, completion popup) lie under everything.
tui::MergedStyle get_main_screen_style() { return tui::merge_with_defaults(main_screen_style_tables()); }

tui::MergedStyle get_print_style() { return tui::MergedStyle(print_style_tables()); }

}  // namespace plok

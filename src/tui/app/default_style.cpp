/*
 * Builds a three-rule base table and inserts it at index 0 of the caller's list, which moves the
 * caller's tables one place later.
 */
#include "tui/app/default_style.h"

namespace tui {

Style default_ui_style() {
  return Style{
      {"selected-text", "reverse"},
      {"completion-menu", "bg:#bbbbbb #000000"},
      {"completion-menu.completion.current", "bg:#888888 #ffffff"},
  };
}

MergedStyle merge_with_defaults(std::vector<Style> tables) {
  tables.insert(tables.begin(), default_ui_style());
  return MergedStyle(std::move(tables));
}

}  // namespace tui

/*
 * Holds one table of style rules, built on the first call. The control character rule comes from
 * the header because print mode uses it as well.
 */
#include "styles/common_style.h"

namespace plok {

const tui::Style& common_style() {
  static const tui::Style style{
      CONTROL_CHARACTER_RULE,
      {"git-added", "#0b0"},
      {"git-modified", "#ea0"},
      {"git-deleted", "#c00"},
      {"todo-comment", "#444 bg:#EE0"},
      {"git-modified-indicator", "#f00"},
      {"git-branch", "#0ff"},
      {"read-only-indicator", "bold"},
  };
  return style;
}

}  // namespace plok

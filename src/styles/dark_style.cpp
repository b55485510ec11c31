/*
 * Holds the table of screen colours as one static object, built on the first call and handed out
 * by reference. In the main screen's merge it follows the Monokai and common tables, so an
 * attribute set here wins over theirs.
 */
#include "styles/dark_style.h"

namespace plok {

// The rule naming both menu and selected item is needed because the menu's own background is #666,
// the same as a selected item in the bar; without it the selection inside a menu would not stand
// out.
const tui::Style& dark_style() {
  static const tui::Style style{
      {"", "#ccc bg:#333"},
      {"shadow", "bg:#444"},
      {"statusbar", "bg:#444"},
      {"scrollbar.background", "bg:#444"},
      {"git-info-margin", "bg:#444"},
      {"git-info-margin-active", "bg:#2ae"},
      {"line-number", "bg:#444"},
      {"current-line-number", "#444 bg:#888"},
      {"menu-bar", "#ccc bg:#333"},
      {"menu-bar.selected-item", "#fff bg:#666"},
      {"menu menu-bar.selected-item", "#fff bg:#333"},
      {"menu", "#fff bg:#666"},
      {"dialog.body", "#fff bg:#777"},
      {"dialog.body text-area", "bg:#333"},
      {"dialog frame.label", "#fff bold"},
      {"button.focused", "#fff bg:#333"},
      {"checkbox.focused", "#fff bg:#333"},
      {"leading-whitespace", "#777"},
      {"trailing-whitespace", "#777"},
      {"multiple-whitespace", "#777"},
      {"tab", "#777"},
      {"matching-bracket.cursor", "#fd0 bg:#333 bold"},
      {"matching-bracket.other", "#fd0 bg:#333 bold"},
      {"word-under-cursor", "#6f6"},
      {"scrollbar.button", "bg:#888"},
      {"find-and-replace-toolbar", "#ccc bg:#444"},
      {"find-and-replace-textfield", "#000 bg:#aaa"},
      {"find-and-replace-textfield-no-match", "#000 bg:#faa"},
      {"search", "#222 bg:#ff2"},
      {"search.current", "#222 bg:#f92"},
  };
  return style;
}

}  // namespace plok

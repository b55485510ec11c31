#include "menus/main_menu.h"

#include <functional>
#include <string>
#include <vector>

#include "globals.h"
#include "handlers/actions.h"
#include "handlers/git_actions.h"
#include "handlers/help_actions.h"
#include "handlers/keys.h"
#include "handlers/keys_save.h"
#include "tui/layout/float_container.h"
#include "tui/widgets/completions_menu.h"
#include "tui/widgets/menu_container.h"

namespace plok {
namespace {

using tui::MenuItem;
using tui::MenuItemPtr;

MenuItemPtr item(std::u32string label, std::function<void()> handler = nullptr) {
  return std::make_shared<MenuItem>(MenuItem{std::move(label), std::move(handler), {}, false});
}

MenuItemPtr separator() { return std::make_shared<MenuItem>(MenuItem{U"-", nullptr, {}, true}); }

MenuItemPtr menu(std::u32string title, std::vector<MenuItemPtr> items) {
  return std::make_shared<MenuItem>(MenuItem{std::move(title), nullptr, std::move(items), false});
}

MenuItemPtr file_menu() {
  return menu(U"File", {
                          item(U"Save             (Ctrl+S)", handle_save),
                          separator(),
                          item(U"Restore from git (Ctrl+G)", handle_git_revert),
                          separator(),
                          item(U"Exit             (Esc)", handle_exit),
                      });
}

MenuItemPtr edit_menu() {
  return menu(U"Edit", {
                          item(U"Undo                (Ctrl+Z)", handle_undo),
                          item(U"Redo                (Ctrl+Y)", handle_redo),
                          separator(),
                          item(U"Cut                 (Ctrl+X)", handle_cut),
                          item(U"Copy                (Ctrl+C)", handle_copy),
                          item(U"Paste               (Ctrl+V)", [] { handle_paste(); }),
                          item(U"Select All          (Ctrl+A)", handle_select_all),
                          separator(),
                          item(U"Find                (Ctrl+F)", handle_find),
                          item(U"Replace             (Ctrl+R)", handle_replace),
                          item(U"Go to line          (Ctrl+L)", handle_go_to_line),
                          separator(),
                          item(U"Comment/Uncomment   (Ctrl+K)", handle_comment),
                          item(U"Select current word (Ctrl+W)", handle_select_word_under_cursor),
                          item(U"Jump to new line    (Ctrl+N)", handle_jump_to_new_line),
                          item(U"Toggle case         (Ctrl+T)", handle_toggle_case),
                          separator(),
                          item(U"Move selection up   (Ctrl+Up)", [] { handle_control_arrow(Direction::Up); }),
                          item(U"Move selection down (Ctrl+Down)", [] { handle_control_arrow(Direction::Down); }),
                      });
}

MenuItemPtr help_menu() {
  return menu(U"Help", {
                          item(U"Readme (F12)        ", handle_readme),
                          item(U"Changelog           ", handle_changelog),
                          item(U"License             ", handle_license),
                          item(U"Third-party-licenses", handle_third_party_licenses),
                          item(U"About               ", handle_about),
                      });
}

// The completion popup at the cursor: at most 16 rows, one row of context beyond the selection.
tui::FloatPtr completion_popup() {
  auto popup = std::make_shared<tui::Float>();
  popup->content = std::make_shared<tui::CompletionsMenu>(16, 1);
  popup->at_cursor = true;
  return popup;
}

}  // namespace

std::shared_ptr<tui::MenuContainer> get_main_menu(tui::ContainerPtr body, tui::KeyBindingsPtr key_bindings) {
  auto blame_item = item(U"[ ] git blame (Ctrl+B)", handle_toggle_git_blame);
  globals.git_blame_menu_item = blame_item;
  std::vector<MenuItemPtr> menus{file_menu(), edit_menu(), menu(U"View", {blame_item}), help_menu()};
  std::vector<tui::FloatPtr> floats{completion_popup()};
  return std::make_shared<tui::MenuContainer>(std::move(body), std::move(menus), std::move(floats),
                                              std::move(key_bindings));
}

}  // namespace plok

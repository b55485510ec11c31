#pragma once
// The menu bar of the main screen: File, Edit, View and Help around the screen's body.
#include <memory>

#include "tui/layout/container.h"
#include "tui/layout/key_bindings.h"

namespace tui {
class MenuContainer;
}

namespace plok {

// Builds the menu bar container around `body`, carrying `key_bindings` (the main key table), and
// stores the View menu's blame item in `git_blame_menu_item`.
std::shared_ptr<tui::MenuContainer> get_main_menu(tui::ContainerPtr body, tui::KeyBindingsPtr key_bindings);

}  // namespace plok

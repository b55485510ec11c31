#pragma once
// The menu bar of the main screen: File, Edit, View and Help around the screen's body.
#include <memory>

#include "tui/layout/container.h"

namespace tui {
class MenuContainer;
}

namespace plok {

// Builds the menu bar container around `body`, with the main key table attached, and stores the
// View menu's blame item in `git_blame_menu_item`.
std::shared_ptr<tui::MenuContainer> get_main_menu(tui::ContainerPtr body);

}  // namespace plok

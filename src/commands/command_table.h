#pragma once
// Every editor command reached from a key or a menu, declared once: its keys, what it does,
// whether a key records an undo point first, and where it sits in the menus. The main key table
// and the menu bar are both built from this list.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tui/layout/key_bindings.h"
#include "tui/term/key.h"
#include "tui/widgets/menu_container.h"

namespace plok {

enum class Menu { None, File, Edit, View, Help };

struct Command {
  std::vector<tui::Key> keys{};  // none: reached from its menu item only
  std::function<void()> run{};   // what choosing the menu item does, and the keys unless `on_key` is set
  bool snapshot = false;         // a key records an undo point of the focused buffer first
  Menu menu = Menu::None;        // in the menus' order, after the commands listed before it
  std::u32string label{};        // the menu item's name, without its shortcut
  bool separated = false;        // a separator line comes before the menu item
  std::u32string shortcut{};     // the shortcut as the menu shows it, where the first key's name would not do
  tui::KeyHandler on_key{};      // for keys whose command reads the key press itself
  std::shared_ptr<tui::MenuItem>* item_slot = nullptr;  // keeps the built menu item, for a label that changes
};

// In key table order (the catch-all first) and, per menu, in menu order.
std::vector<Command> editor_commands();

// The text the menu shows in parentheses behind the label; empty for a command without keys.
std::u32string shortcut_text(const Command& command);

}  // namespace plok

/*
 * Builds the menu bar around the editor's body from the command table. For each menu, build_menu
 * picks the commands that belong to it, lays out their labels together so that they line up, and
 * wraps them in items that call the command's run action. The finished menus go into one container
 * with the completion popup and the key bindings.
 */
#include "menus/main_menu.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "tui/layout/float_container.h"
#include "tui/widgets/completions_menu.h"
#include "tui/widgets/menu_container.h"

namespace plok {
namespace {

using tui::MenuItem;
using tui::MenuItemPtr;

// How a menu lays out its labels: shortcuts in one column behind the names, or each shortcut
// right behind its name and every label padded to the widest.
enum class LabelLayout { ShortcutColumn, Padded };

struct MenuSpec {
  Menu menu;
  std::u32string title;
  LabelLayout layout;
};

MenuItemPtr separator() { return std::make_shared<MenuItem>(MenuItem{U"-", nullptr, {}, true}); }

// The result points into `commands`, so that vector must outlive it and stay unchanged. Table
// order is kept and becomes the order in the menu.
std::vector<const Command*> commands_of(const std::vector<Command>& commands, Menu menu) {
  std::vector<const Command*> out;
  for (const Command& command : commands) {
    if (command.menu == menu) out.push_back(&command);
  }
  return out;
}

std::u32string padded(std::u32string text, std::size_t width) {
  // The larger of the two sizes is used because resize would otherwise cut a text longer than
  // `width`.
  text.resize(std::max(width, text.size()), U' ');
  return text;
}

std::u32string in_parentheses(const Command& command) {
  const std::u32string shortcut = shortcut_text(command);
  // A command without a shortcut gets an empty text instead of "()".
  return shortcut.empty() ? shortcut : U"(" + shortcut + U")";
}

std::u32string name_and_shortcut(const Command& command) {
  const std::u32string shortcut = in_parentheses(command);
  return shortcut.empty() ? command.label : command.label + U" " + shortcut;
}

std::vector<std::u32string> labels(const std::vector<const Command*>& commands, LabelLayout layout) {
  const auto width = [layout](const Command* command) {
    // The extra 1 keeps a blank between the longest name and its shortcut. Names of 4 and 7
    // characters ask for 5 and 8, so both are padded to 8 and the shortcuts start in the same
    // column.
    return layout == LabelLayout::Padded ? name_and_shortcut(*command).size() : command->label.size() + 1;
  };
  std::size_t widest = 0;
  for (const Command* command : commands) widest = std::max(widest, width(command));
  std::vector<std::u32string> out;
  for (const Command* command : commands) {
    out.push_back(layout == LabelLayout::Padded ? padded(name_and_shortcut(*command), widest)
                                           : padded(command->label, widest) + in_parentheses(*command));
  }
  return out;
}

MenuItemPtr build_menu(const std::vector<Command>& all, const MenuSpec& spec) {
  const auto commands = commands_of(all, spec.menu);
  const auto texts = labels(commands, spec.layout);
  std::vector<MenuItemPtr> items;
  // `texts` has one label per command in the same order, so one index serves both; separators go
  // into `items` alone.
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (commands[i]->separated) items.push_back(separator());
    items.push_back(std::make_shared<MenuItem>(MenuItem{texts[i], commands[i]->run, {}, false}));
    // Hands the finished item to whoever owns the slot, so that it can be reached after the menu
    // is built. The item is shared with the menu, not copied.
    if (commands[i]->item_slot) *commands[i]->item_slot = items.back();
  }
  return std::make_shared<MenuItem>(MenuItem{spec.title, nullptr, std::move(items), false});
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
  // The order here is the order of the menus in the bar.
  const MenuSpec specs[] = {{Menu::File, U"File", LabelLayout::ShortcutColumn},
                            {Menu::Edit, U"Edit", LabelLayout::ShortcutColumn},
                            {Menu::View, U"View", LabelLayout::ShortcutColumn},
                            {Menu::Help, U"Help", LabelLayout::Padded}};
  // Held in a local for the whole loop, since build_menu works with pointers into it. The items
  // take copies of the label and the run action, so they do not need the table afterwards.
  const auto commands = editor_commands();
  std::vector<MenuItemPtr> menus;
  for (const MenuSpec& spec : specs) menus.push_back(build_menu(commands, spec));
  std::vector<tui::FloatPtr> floats{completion_popup()};
  return std::make_shared<tui::MenuContainer>(std::move(body), std::move(menus), std::move(floats),
                                              std::move(key_bindings));
}

}  // namespace plok

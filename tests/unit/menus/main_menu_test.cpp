#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "key_bindings/key_bindings.h"
#include "main_screen_fixture.h"

namespace plok {
namespace {

using namespace key_codes;

class MainMenu : public testing::MainScreenTest {};

std::vector<std::string> labels(const tui::MenuItemPtr& menu) {
  std::vector<std::string> out;
  for (const auto& item : menu->children) out.push_back(tui::to_utf8(item->text));
  return out;
}

TEST_F(MainMenu, FourMenusWithSeparatorsAndTheBlameItemKept) {
  build();
  const auto& menus = root->menu_items();
  ASSERT_EQ(menus.size(), 4u);
  EXPECT_EQ(menus[0]->text, U"File");
  EXPECT_EQ(menus[1]->text, U"Edit");
  EXPECT_EQ(menus[2]->text, U"View");
  EXPECT_EQ(menus[3]->text, U"Help");
  for (const auto& menu : menus) {
    for (const auto& item : menu->children) {
      if (item->text == U"-") {
        EXPECT_TRUE(item->is_separator() && !item->selectable());
      }
    }
  }
  ASSERT_EQ(labels(menus[2]).size(), 1u);
  EXPECT_EQ(globals.git_blame_menu_item, menus[2]->children[0]);
}

// The shortcut a label shows in parentheses, or "" when it shows none.
std::string shortcut_in(const std::string& label) {
  const auto open = label.rfind('(');
  const auto close = label.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return "";
  return label.substr(open + 1, close - open - 1);
}

TEST_F(MainMenu, ShortcutsLineUpInEachMenu) {
  build();
  const auto& menus = root->menu_items();
  for (const auto& menu : menus) {
    std::set<std::size_t> shortcut_columns;
    std::set<std::size_t> widths;
    for (const std::string& label : labels(menu)) {
      if (label == "-") continue;
      if (!shortcut_in(label).empty()) shortcut_columns.insert(tui::to_u32(label).rfind(U'('));
      widths.insert(tui::to_u32(label).size());
    }
    // Menus whose every item has a shortcut put them in one column; the others pad every label
    // to one width.
    EXPECT_TRUE(shortcut_columns.size() == 1 || widths.size() == 1) << tui::to_utf8(menu->text);
  }
  EXPECT_EQ(labels(menus[3]).front().substr(0, 13), "Readme (F12) ");
}

// The bytes a terminal sends for a shortcut as a menu label names it; "" for a name it does not know.
std::string terminal_bytes(const std::string& shortcut) {
  const std::map<std::string, std::string> named = {
      {"Esc", ESCAPE}, {"F12", F12}, {"Ctrl+Up", CTRL_UP}, {"Ctrl+Down", CTRL_DOWN}};
  if (const auto it = named.find(shortcut); it != named.end()) return it->second;
  if (shortcut.size() == 6 && shortcut.starts_with("Ctrl+") && shortcut[5] >= 'A' && shortcut[5] <= 'Z') {
    return std::string(1, static_cast<char>(shortcut[5] - 'A' + 1));
  }
  return "";
}

// What a command can change that the user sees or that the editor keeps.
struct Effect {
  std::string text;
  std::size_t cursor = 0;
  std::u32string selected;
  std::u32string clipboard;
  bool text_focused = false;
  bool find_shown = false;
  bool replace_shown = false;
  bool blame_shown = false;
  bool exit_requested = false;
  bool done = false;
  std::string screen;
  bool operator==(const Effect&) const = default;
};

class MenuShortcuts : public MainMenu {
 protected:
  // "one\ntXwo\nthree" with the typed X selected: every command has something to act on.
  void start() {
    reset_globals();
    globals.git_blame_active = false;
    build("one\ntwo\nthree");
    globals.file_path = path_;
    text_field->buffer().set_cursor_position(5);
    type(std::string("X") + SHIFT_LEFT);
  }

  Effect effect() {
    turn();
    auto& buffer = text_field->buffer();
    return {main_text(),
            buffer.cursor_position(),
            buffer.selection().has_value() ? buffer.copy_selection() : U"",
            app->clipboard().get_data().text,
            focus_on(text_field),
            globals.show_find_window,
            globals.show_replace_window,
            globals.git_blame_active,
            globals.exit_request,
            app->is_done(),
            screen_text()};
  }

  // Opens menu `menu` from the text area and walks down to its `item`-th child, over separators.
  void choose(std::size_t menu, std::size_t item) {
    std::string keys = F7;
    for (std::size_t i = 0; i < menu; ++i) keys += RIGHT;
    const auto& children = root->menu_items()[menu]->children;
    for (std::size_t i = 0; i <= item; ++i) {
      if (children[i]->selectable()) keys += DOWN;
    }
    type(keys + "\r");
  }

  std::string path_ = ::testing::TempDir() + "menu_shortcuts.txt";
};

TEST_F(MenuShortcuts, EveryShortcutShownIsBoundAndActsLikeChoosingTheItem) {
  build();
  const auto table = init_key_bindings();
  std::vector<std::pair<std::size_t, std::size_t>> with_shortcut;
  for (std::size_t m = 0; m < root->menu_items().size(); ++m) {
    const auto& children = root->menu_items()[m]->children;
    for (std::size_t i = 0; i < children.size(); ++i) {
      const std::string shortcut = shortcut_in(tui::to_utf8(children[i]->text));
      if (shortcut.empty()) continue;
      const std::string bytes = terminal_bytes(shortcut);
      ASSERT_FALSE(bytes.empty()) << "no key known for " << shortcut;
      const auto presses = testing::decode(bytes);
      ASSERT_EQ(presses.size(), 1u) << shortcut;
      EXPECT_NE(table->find(presses[0].key), nullptr) << shortcut << " is not bound";
      with_shortcut.emplace_back(m, i);
    }
  }
  EXPECT_EQ(with_shortcut.size(), 20u);
  for (const auto& [m, i] : with_shortcut) {
    start();
    const std::string label = tui::to_utf8(root->menu_items()[m]->children[i]->text);
    const Effect before = effect();
    choose(m, i);
    const Effect chosen = effect();
    start();
    type(terminal_bytes(shortcut_in(label)));
    const Effect pressed = effect();
    EXPECT_EQ(chosen, pressed) << label << "\nchosen:\n" << chosen.screen << "pressed:\n" << pressed.screen;
    if (label.starts_with("Redo")) continue;  // nothing to redo here
    EXPECT_NE(chosen, before) << label << " did nothing";
  }
}

TEST_F(MainMenu, F7TogglesTheFocusBetweenTextAndMenuBar) {
  build("abc");
  EXPECT_EQ(row(0).substr(0, 20), " File Edit View Help");
  type(F7);
  EXPECT_TRUE(focus_on(root->window()));
  EXPECT_TRUE(screen_shows("│ Save             (Ctrl+S) │"));  // the File menu drops down
  type(std::string(RIGHT) + DOWN);
  EXPECT_TRUE(screen_shows("Undo                (Ctrl+Z)"));
  type(F7);
  EXPECT_TRUE(focus_on(text_field));
  EXPECT_FALSE(screen_shows("Undo                (Ctrl+Z)"));  // closed with the focus gone
}

TEST_F(MainMenu, KeyboardSkipsSeparatorsAndEnterRunsTheItemInTheText) {
  build("one\ntwo");
  text_field->buffer().set_cursor_position(3);  // end of "one"
  // Edit menu: Undo, Redo, (separator), Cut, ...; Up from Cut lands on Redo.
  type(std::string(F7) + RIGHT + DOWN + DOWN + DOWN + UP);
  EXPECT_EQ(root->selected_menu(), (std::vector<std::size_t>{1, 1}));
  // Down from Redo goes over the separator to Cut; Left/Right keep an open menu open.
  type(std::string(DOWN) + LEFT + RIGHT);
  EXPECT_EQ(root->selected_menu(), (std::vector<std::size_t>{1, 0}));
  type(std::string(DOWN) + DOWN);
  EXPECT_EQ(root->selected_menu(), (std::vector<std::size_t>{1, 3}));
  // Down to "Jump to new line", which only acts in the text area: choosing it gives the focus
  // back first.
  for (int i = 0; i < 9; ++i) type(DOWN);
  ASSERT_EQ(root->selected_menu(), (std::vector<std::size_t>{1, 14}));
  type("\r");
  EXPECT_TRUE(focus_on(text_field));
  EXPECT_EQ(main_text(), "one\n\ntwo");
}

TEST_F(MainMenu, TypingWithTheMenuFocusedDoesNothing) {
  build("abc");
  type(std::string(F7) + "xy");
  EXPECT_EQ(main_text(), "abc");
  EXPECT_TRUE(focus_on(root->window()));
}

TEST_F(MainMenu, MouseOpensMenusAndChoosesItemsButNotSeparators) {
  build("abc");
  text_field->buffer().set_cursor_position(3);
  click(7, 0);  // "Edit"
  EXPECT_TRUE(focus_on(root->window()));
  EXPECT_EQ(root->selected_menu(), (std::vector<std::size_t>{1}));
  // The drop-down starts under the title: row 1 is its top border, items from row 2.
  EXPECT_NE(row(2).find("Undo"), std::string::npos);
  click(10, 4);  // the separator under "Redo"
  EXPECT_TRUE(focus_on(root->window()));
  ASSERT_NE(row(15).find("Select current word"), std::string::npos);
  click(10, 15);
  EXPECT_TRUE(focus_on(text_field));
  ASSERT_TRUE(text_field->buffer().selection().has_value());
  EXPECT_EQ(text_field->buffer().copy_selection(), U"abc");
}

TEST_F(MainMenu, BlameLabelShowsItsCurrentText) {
  build();
  type(F7);
  type(std::string(RIGHT) + RIGHT);
  EXPECT_TRUE(screen_shows("[ ] git blame (Ctrl+B)"));
  globals.git_blame_menu_item->text = U"[*] git blame (Ctrl+B)";
  render();
  EXPECT_TRUE(screen_shows("[*] git blame (Ctrl+B)"));
}

TEST_F(MainMenu, CompletionPopupAtTheCursorShowsAtMostSixteenRows) {
  build("w");
  text_field->buffer().set_cursor_position(1);
  std::vector<tui::Completion> completions;
  for (int i = 0; i < 20; ++i) completions.push_back({tui::to_u32("word" + std::to_string(100 + i)), -1, {}});
  text_field->buffer().set_completions(std::move(completions));
  render();
  int rows = 0;
  int first = -1;
  for (int y = 0; y < screen.height(); ++y) {
    if (row(y).find("word1") == std::string::npos) continue;
    if (first < 0) first = y;
    ++rows;
  }
  EXPECT_EQ(rows, 16);
  EXPECT_EQ(first, 2);  // below the cursor's row, which is the row under the menu bar
}

}  // namespace
}  // namespace plok

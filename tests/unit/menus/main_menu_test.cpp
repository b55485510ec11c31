#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_screen_fixture.h"

namespace plok {
namespace {

using namespace testing::keys;

class MainMenu : public testing::MainScreenTest {};

std::vector<std::string> labels(const tui::MenuItemPtr& menu) {
  std::vector<std::string> out;
  for (const auto& item : menu->children) out.push_back(tui::to_utf8(item->text));
  return out;
}

TEST_F(MainMenu, FourMenusWithTheirExactLabels) {
  build();
  const auto& menus = root->menu_items();
  ASSERT_EQ(menus.size(), 4u);
  EXPECT_EQ(menus[0]->text, U"File");
  EXPECT_EQ(menus[1]->text, U"Edit");
  EXPECT_EQ(menus[2]->text, U"View");
  EXPECT_EQ(menus[3]->text, U"Help");
  EXPECT_EQ(labels(menus[0]), (std::vector<std::string>{"Save             (Ctrl+S)", "-", "Restore from git (Ctrl+G)",
                                                        "-", "Exit             (Esc)"}));
  EXPECT_EQ(labels(menus[1]),
            (std::vector<std::string>{
                "Undo                (Ctrl+Z)", "Redo                (Ctrl+Y)", "-", "Cut                 (Ctrl+X)",
                "Copy                (Ctrl+C)", "Paste               (Ctrl+V)", "Select All          (Ctrl+A)", "-",
                "Find                (Ctrl+F)", "Replace             (Ctrl+R)", "Go to line          (Ctrl+L)", "-",
                "Comment/Uncomment   (Ctrl+K)",
                "Select current word (Ctrl+W)", "Jump to new line    (Ctrl+N)", "Toggle case         (Ctrl+T)", "-",
                "Move selection up   (Ctrl+Up)", "Move selection down (Ctrl+Down)"}));
  EXPECT_EQ(labels(menus[2]), (std::vector<std::string>{"[ ] git blame (Ctrl+B)"}));
  EXPECT_EQ(labels(menus[3]), (std::vector<std::string>{"Readme (F12)        ", "Changelog           ",
                                                        "License             ", "Third-party-licenses",
                                                        "About               "}));
  for (const auto& menu : menus) {
    for (const auto& item : menu->children) {
      if (item->text == U"-") {
        EXPECT_TRUE(item->is_separator() && !item->selectable());
      }
    }
  }
  EXPECT_EQ(globals.git_blame_menu_item, menus[2]->children[0]);
}

TEST_F(MainMenu, F7TogglesTheFocusBetweenTextAndMenuBar) {
  build("abc");
  EXPECT_EQ(row(0).substr(0, 20), " File Edit View Help");
  type(kF7);
  EXPECT_TRUE(focus_on(root->window()));
  EXPECT_TRUE(screen_shows("│ Save             (Ctrl+S) │"));  // the File menu drops down
  type(std::string(kRight) + kDown);
  EXPECT_TRUE(screen_shows("Undo                (Ctrl+Z)"));
  type(kF7);
  EXPECT_TRUE(focus_on(text_field));
  EXPECT_FALSE(screen_shows("Undo                (Ctrl+Z)"));  // closed with the focus gone
}

TEST_F(MainMenu, KeyboardSkipsSeparatorsAndEnterRunsTheItemInTheText) {
  build("one\ntwo");
  text_field->buffer().set_cursor_position(3);  // end of "one"
  // Edit menu: Undo, Redo, (separator), Cut, ...; Up from Cut lands on Redo.
  type(std::string(kF7) + kRight + kDown + kDown + kDown + kUp);
  EXPECT_EQ(root->selected_menu(), (std::vector<std::size_t>{1, 1}));
  // Down from Redo goes over the separator to Cut; Left/Right keep an open menu open.
  type(std::string(kDown) + kLeft + kRight);
  EXPECT_EQ(root->selected_menu(), (std::vector<std::size_t>{1, 0}));
  type(std::string(kDown) + kDown);
  EXPECT_EQ(root->selected_menu(), (std::vector<std::size_t>{1, 3}));
  // Down to "Jump to new line", which only acts in the text area: choosing it gives the focus
  // back first.
  for (int i = 0; i < 9; ++i) type(kDown);
  ASSERT_EQ(root->selected_menu(), (std::vector<std::size_t>{1, 14}));
  type("\r");
  EXPECT_TRUE(focus_on(text_field));
  EXPECT_EQ(main_text(), "one\n\ntwo");
}

TEST_F(MainMenu, TypingWithTheMenuFocusedDoesNothing) {
  build("abc");
  type(std::string(kF7) + "xy");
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
  type(kF7);
  type(std::string(kRight) + kRight);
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

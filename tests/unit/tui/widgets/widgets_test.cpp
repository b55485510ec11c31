/*
 * Drives the widgets from outside, as a user would: key presses and mouse events go through an
 * Application, and the outcome is read from the rendered Screen, the layout's focused window or
 * the names that callbacks recorded. The menu, dialog and completion tests share one fixture that
 * wires menu, text area and layout together, while the checkbox test builds its own small
 * application. A Screen holds only what the last render put there, so a test has to draw again
 * after a change before it reads rows.
 */
#include <gtest/gtest.h>

#include "tui/app/application.h"
#include "tui/layout/split.h"
#include "tui/widgets/checkbox.h"
#include "tui/widgets/completions_menu.h"
#include "tui/widgets/dialog.h"
#include "tui/widgets/label.h"
#include "tui/widgets/menu_container.h"
#include "tui/widgets/text_area.h"

namespace tui {
namespace {

// Cells of width 0 add nothing to the row, and trailing blanks are cut, so a blank row compares
// equal to "" and expected strings need no padding to the screen width.
std::string row_text(const Screen& s, int y) {
  std::string out;
  for (int x = 0; x < s.width(); ++x) {
    if (s.at(x, y).width != 0) out += s.at(x, y).grapheme;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Where a text starts on the screen, in cells.
std::optional<Point> find_on_screen(const Screen& s, const std::u32string& text) {
  // Scans row by row from the top left and returns the first match. The bound on x keeps the
  // lookup inside the row. One code point is compared with one cell, so this suits text whose
  // characters take one cell each.
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x + static_cast<int>(text.size()) <= s.width(); ++x) {
      bool match = true;
      for (std::size_t i = 0; i < text.size() && match; ++i) {
        match = s.at(x + static_cast<int>(i), y).grapheme == to_utf8(text.substr(i, 1));
      }
      if (match) return Point{x, y};
    }
  }
  return std::nullopt;
}

std::string screen_text(const Screen& s) {
  std::string out;
  for (int y = 0; y < s.height(); ++y) out += row_text(s, y) + "\n";
  return out;
}

KeyPress press(Key k) { return {k, "", std::nullopt}; }
KeyPress mouse(MouseEventType type, int x, int y) {
  // Coordinates are screen cells counted from 0. A click in these tests is a Down followed by an
  // Up at the same cell.
  return {Key(KeyCode::Mouse), "", MouseEvent{type, MouseButton::Left, x, y}};
}

// The editor-like screen: a menu bar over a text area, with a fallback table that moves the focus.
struct Screenful {
  // The item callbacks append their names here, so the vector shows both which items ran and in
  // what order.
  std::vector<std::string> ran;
  std::shared_ptr<TextArea> text = std::make_shared<TextArea>(TextAreaOptions{.text = U"hello", .focus_on_click = true});
  // Kept as a member because a test changes its label after the menu is built; the menu holds the
  // same object. The callback captures this, so a Screenful must stay where it was constructed.
  MenuItemPtr blame = std::make_shared<MenuItem>(MenuItem{U"[ ] git blame", [this] { ran.push_back("blame"); }});
  std::shared_ptr<MenuContainer> menu;
  std::shared_ptr<Layout> layout;
  Application app;
  Screen screen{40, 12};

  Screenful() {
    const auto item = [this](std::u32string label, std::string name) {
      return std::make_shared<MenuItem>(MenuItem{std::move(label), [this, name] { ran.push_back(name); }});
    };
    const auto separator = std::make_shared<MenuItem>(MenuItem{U"-", {}, {}, true});
    std::vector<MenuItemPtr> items{
        std::make_shared<MenuItem>(MenuItem{U"File", {}, {item(U"Save", "save"), separator, item(U"Exit", "exit")}}),
        std::make_shared<MenuItem>(MenuItem{U"View", {}, {blame}}),
    };
    auto completions = std::make_shared<Float>();
    // Four rows high with one row of context when scrolling; the row numbers in the
    // CompletionsMenu tests depend on both values.
    completions->content = std::make_shared<CompletionsMenu>(4, 1);
    completions->at_cursor = true;
    menu = std::make_shared<MenuContainer>(text, items, std::vector<FloatPtr>{completions});
    layout = std::make_shared<Layout>(menu, text);
    app.set_layout(layout);
    auto fallback = std::make_shared<KeyBindings>();
    // The listed keys are alternatives, not a sequence: in the dialog test a single Right moves
    // the focus one button on, and so does a single Tab.
    fallback->add({Key(KeyCode::Tab), Key(KeyCode::Right)}, [](KeyPressEvent& e) { e.app.layout().focus_next(); });
    fallback->add({Key(KeyCode::Tab, Shift), Key(KeyCode::Left)},
                  [](KeyPressEvent& e) { e.app.layout().focus_previous(); });
    app.set_key_bindings(fallback);
  }
  void keys(std::vector<Key> ks) {
    for (const Key& k : ks) app.process_key_press(press(k));
  }
  // Renders into the member screen and also returns its text, so callers can search the result or
  // look at single rows afterwards.
  std::string draw() {
    app.render(screen);
    return screen_text(screen);
  }
};

TEST(MenuContainer, KeyboardOpensMenusSkipsSeparatorsAndRunsTheChosenItem) {
  Screenful s;
  // The comma expression makes sure that drawing happens before the screen is passed on to be
  // read.
  EXPECT_EQ(row_text((s.draw(), s.screen), 0), " File View");
  s.layout->focus(ContainerPtr(s.menu->window()));
  s.draw();
  EXPECT_EQ(row_text(s.screen, 1), "┌──────┐");  // File is open below the bar
  EXPECT_EQ(row_text(s.screen, 2), "│ Save │");
  s.keys({KeyCode::Down, KeyCode::Down});      // Save, then over the separator to Exit
  // The first number is the title in the bar, the second the entry below it. Save is 0, the
  // separator 1 and Exit 2, so the second Down goes from 0 straight to 2.
  EXPECT_EQ(s.menu->selected_menu(), (std::vector<std::size_t>{0, 2}));
  s.keys({KeyCode::Down});                     // nothing below Exit
  EXPECT_EQ(s.menu->selected_menu(), (std::vector<std::size_t>{0, 2}));
  s.keys({KeyCode::Enter});
  EXPECT_EQ(s.ran, (std::vector<std::string>{"exit"}));
  EXPECT_EQ(s.layout->current_window(), s.text->window());  // the focus went back

  s.layout->focus(ContainerPtr(s.menu->window()));
  // Right leads from File to View, and Down then lands on View's only entry.
  s.keys({KeyCode::Right, KeyCode::Down});
  s.blame->text = U"[*] git blame";        // a label changed while the program runs
  const std::string shown = s.draw();
  EXPECT_NE(shown.find("[*] git blame"), std::string::npos);
  s.keys({KeyCode::Enter});
  EXPECT_EQ(s.ran.back(), "blame");
}

TEST(MenuContainer, MouseOpensATitleAndChoosesAnItemButNeverASeparator) {
  Screenful s;
  s.draw();
  // The bar reads " File View", so column 2 is the i of File.
  s.app.process_key_presses({mouse(MouseEventType::Down, 2, 0), mouse(MouseEventType::Up, 2, 0)});
  EXPECT_EQ(s.layout->current_window(), s.menu->window());
  s.draw();
  // Row 0 is the bar, row 1 the upper border, row 2 Save and row 3 the separator. Column 3 lies
  // inside the box, which starts at column 0.
  s.app.process_key_presses({mouse(MouseEventType::Down, 3, 3), mouse(MouseEventType::Up, 3, 3)});  // separator
  EXPECT_TRUE(s.ran.empty());
  s.draw();
  s.app.process_key_presses({mouse(MouseEventType::Down, 3, 2), mouse(MouseEventType::Up, 3, 2)});
  EXPECT_EQ(s.ran, (std::vector<std::string>{"save"}));
  EXPECT_EQ(s.layout->current_window(), s.text->window());
}

TEST(Dialog, ModalFloatTakesFocusButtonsCycleAndPressWithEnterSpaceOrClick) {
  Screenful s;
  // The dialog is 60 cells wide and would not fit the fixture's 40 columns.
  s.screen = Screen(80, 14);
  std::vector<std::string> pressed;
  const auto button = [&](std::u32string label, std::string name) {
    return std::make_shared<Button>(std::move(label), [&pressed, name] { pressed.push_back(name); });
  };
  auto back = button(U"Go back", "back");
  auto save = button(U"Save & Exit", "save");
  auto quit = button(U"Exit without saving", "quit");
  DialogOptions o;
  o.title = U"Unsaved changes";
  o.body = std::make_shared<HSplit>(std::vector<ContainerPtr>{std::make_shared<Label>(U"Changes get lost.")});
  o.buttons = {back, save, quit};
  o.width = 60;
  auto dialog = std::make_shared<Dialog>(o);
  auto f = std::make_shared<Float>();
  f->content = dialog;
  s.menu->insert_float_front(f);
  ASSERT_TRUE(s.layout->focus(ContainerPtr(dialog)));
  // Focusing the dialog as a container has to pick a window inside it, and the first button is
  // expected.
  EXPECT_EQ(s.layout->current_window(), back->window());

  const std::string shown = s.draw();
  EXPECT_NE(shown.find("┤ Unsaved changes ├"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Changes get lost."), std::string::npos);
  EXPECT_NE(shown.find("< Exit without saving >"), std::string::npos) << shown;

  // The root's table (a catch-all here) is cut off by the modal dialog; the fallback table moves.
  auto main_table = std::make_shared<KeyBindings>();
  // If a key got past the dialog to this table, "main" would show up in pressed and break the
  // exact comparison further down.
  main_table->add({Key(KeyCode::Any)}, [&](KeyPressEvent&) { pressed.push_back("main"); });
  s.menu->set_key_bindings(main_table);
  s.keys({KeyCode::Right});
  EXPECT_EQ(s.layout->current_window(), save->window());
  // From Save the first Tab reaches the last button and the second wraps round to the first.
  s.keys({KeyCode::Tab, KeyCode::Tab});
  EXPECT_EQ(s.layout->current_window(), back->window());  // stays inside the dialog
  // The same way backwards: from Go back round to the last button, then on to Save.
  s.keys({Key(KeyCode::Tab, Shift), KeyCode::Left});
  EXPECT_EQ(s.layout->current_window(), save->window());
  s.keys({Key(U'x'), KeyCode::Enter, Key(U' ')});
  // The x leaves no trace, while Enter and Space press the focused button once each, hence two
  // entries.
  EXPECT_EQ(pressed, (std::vector<std::string>{"save", "save"}));

  s.draw();
  // The position is looked up rather than fixed, as it depends on how the dialog is laid out. Two
  // cells past the "<" is the G of the label.
  const auto at = find_on_screen(s.screen, U"< Go back");
  ASSERT_TRUE(at);
  const int x = at->x + 2, y = at->y;
  s.app.process_key_presses({mouse(MouseEventType::Down, x, y), mouse(MouseEventType::Up, x, y)});
  EXPECT_EQ(pressed.back(), "back");
  // A click beside the modal dialog does not take the focus out of it.
  s.app.process_key_presses({mouse(MouseEventType::Down, 0, 1), mouse(MouseEventType::Up, 0, 1)});
  EXPECT_EQ(s.layout->current_window(), back->window());
  EXPECT_TRUE(s.menu->remove_float(f));
  // Drawn anew so that the screen no longer contains the dialog. The click that had no effect on
  // the focus before now reaches the text area, which takes the focus on a click.
  s.draw();
  s.app.process_key_presses({mouse(MouseEventType::Down, 0, 1), mouse(MouseEventType::Up, 0, 1)});
  EXPECT_EQ(s.layout->current_window(), s.text->window());
}

TEST(Checkbox, TogglesByKeyAndClickAndCallsBack) {
  std::vector<bool> changes;
  auto box = std::make_shared<Checkbox>(U"Match Case", false, [&](bool v) { changes.push_back(v); });
  Application app(std::make_shared<Layout>(box));
  Screen screen(20, 1);
  app.render(screen);
  EXPECT_EQ(row_text(screen, 0), "[ ] Match Case");
  app.process_key_press(press(Key(U' ')));
  app.render(screen);
  EXPECT_EQ(row_text(screen, 0), "[*] Match Case");
  app.process_key_presses({mouse(MouseEventType::Down, 1, 0), mouse(MouseEventType::Up, 1, 0)});
  app.process_key_press(press(KeyCode::Enter));
  // The callback receives the new state: Space turns the box on, the click turns it off and Enter
  // turns it on again.
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
}

TEST(CompletionsMenu, ShowsAtMostMaxHeightRowsBelowTheCursorAndScrollsWithContext) {
  Screenful s;
  std::vector<Completion> entries;
  for (int i = 0; i < 10; ++i) entries.push_back({U"word" + to_u32(std::to_string(i)), -5, {}});
  s.text->buffer().set_cursor_position(5);
  s.text->buffer().set_completions(entries);
  s.draw();
  // Below the cursor (row 1 col 5: the text is under the bar), 4 rows.
  EXPECT_EQ(row_text(s.screen, 2), "      word0");
  // The first five cells lie left of the popup, which starts at the cursor's column with a blank
  // before the word.
  EXPECT_EQ(row_text(s.screen, 5).substr(5), " word3");
  EXPECT_EQ(row_text(s.screen, 6), "");
  // The first call selects word0, so the fifth reaches word4. Rows 2 to 5 then have to show word2
  // to word5 to leave one row below the selection.
  for (int i = 0; i < 5; ++i) s.text->buffer().complete_next();  // word4 highlighted
  s.draw();
  EXPECT_EQ(row_text(s.screen, 5).substr(5), " word5");  // one row of context below it
  s.text->buffer().cancel_completion();
  s.draw();
  EXPECT_EQ(row_text(s.screen, 2), "");
}

TEST(CompletionsMenu, LongListsShowTheRowsInViewAndKeepTheWidestEntrysWidth) {
  Screenful s;
  std::vector<Completion> entries;
  for (int i = 0; i < 5000; ++i) entries.push_back({U"w" + to_u32(std::to_string(i)), -5, {}});
  entries.back().text = U"the_widest_entry";
  // The 39 x fill row 2 behind the popup. Five stay visible on its left, the popup covers 18 cells
  // (16 for the widest word and a blank on either side), and 16 remain on its right.
  s.text->set_text(U"hello\n" + std::u32string(39, U'x'));  // shows where the popup ends
  s.text->buffer().set_cursor_position(5);
  s.text->buffer().set_completions(entries);
  s.draw();
  // As wide as the widest entry, which is out of view: columns 5 to 22.
  EXPECT_EQ(row_text(s.screen, 2), "xxxxx w0" + std::string(15, ' ') + std::string(16, 'x'));
  s.text->buffer().go_to_completion(2500);
  s.draw();
  // The view now runs from w2498 to w2501, with the selected entry on the third of its four rows.
  EXPECT_EQ(row_text(s.screen, 4).substr(5), " w2500");
  EXPECT_EQ(row_text(s.screen, 5).substr(5), " w2501") << "one row of context below";
  s.text->buffer().go_to_completion(2497);
  s.draw();
  // Going up scrolls just far enough for w2496 to be the top row. Only six characters are
  // compared, because x from the text follow the popup on this row.
  EXPECT_EQ(row_text(s.screen, 2).substr(5, 6), " w2496") << "one row of context above";
  s.text->buffer().go_to_completion(4999);
  s.draw();
  // The last entry has nothing after it, so it sits on the bottom row without context.
  EXPECT_NE(row_text(s.screen, 5).find(" the_widest_entry"), std::string::npos) << screen_text(s.screen);
}

}  // namespace
}  // namespace tui

/*
 * Drives dialogs through a complete main screen: build() sets up the editor, showing a dialog
 * posts a task to the application's loop, and turn() lets the loop run it. Tests therefore take a
 * turn between showing a dialog and looking at its float, focus or painted text. Closing completes
 * the dialog's future at once, and the tests take another turn before they check that the float is
 * gone and the focus is back.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "main_screen_fixture.h"
#include "dialogs/closable_dialog.h"
#include "dialogs/show_message.h"
#include "dialogs/show_scrollable_dialog.h"
#include "tui/layout/split.h"
#include "tui/widgets/label.h"

namespace plok {
namespace {

using namespace key_codes;

class Dialogs : public testing::MainScreenTest {
 protected:
  // Compares pointers, so another dialog with the same text does not count. With no floats the
  // answer is false.
  bool is_front_float(const std::shared_ptr<ClosableDialog>& dialog) const {
    const auto& floats = root->float_container()->floats();
    return !floats.empty() && floats.front()->content == dialog;
  }
  bool is_shown(const std::shared_ptr<ClosableDialog>& dialog) const {
    for (const auto& f : root->float_container()->floats()) {
      if (f->content == dialog) return true;
    }
    return false;
  }
  // Works for dialogs whose body has a Label as its first child, as the message dialogs here do;
  // the label's fragments are joined into one UTF-8 string.
  std::string label_text(const std::shared_ptr<ClosableDialog>& dialog) const {
    const auto label = std::dynamic_pointer_cast<tui::Label>(dialog->dialog->body()->children().front());
    std::u32string text;
    for (const auto& f : label->fragments()) text += f.text;
    return tui::to_utf8(text);
  }
};

TEST_F(Dialogs, MessageTakesTheFocusAndGivesItBackWhenClosed) {
  build("text");
  // With the focus away from the main text, giving it back to the previous holder can be told
  // apart from simply focusing the editor.
  app->layout().focus(toolbar_field);  // e.g. the find field
  const auto dialog = show_message("Title", "Something happened");
  EXPECT_FALSE(is_shown(dialog));  // shown at the loop's next turn
  turn();
  EXPECT_TRUE(is_front_float(dialog));
  EXPECT_TRUE(focus_on(dialog->dialog->buttons().front()));
  EXPECT_TRUE(screen_shows("Title"));
  EXPECT_TRUE(screen_shows("Something happened"));
  EXPECT_TRUE(screen_shows("Close"));

  type("\r");
  EXPECT_TRUE(dialog->future.done());
  turn();
  EXPECT_FALSE(is_shown(dialog));
  EXPECT_TRUE(focus_on(toolbar_field));
  dialog->close();  // a second close does nothing
  turn();
  EXPECT_TRUE(focus_on(toolbar_field));
}

TEST_F(Dialogs, ButtonsWorkWithSpaceAndTheMouse) {
  build();
  const auto by_space = show_message("T", "x");
  turn();
  type(" ");
  EXPECT_TRUE(by_space->future.done());
  turn();

  const auto by_click = show_message("T", "x");
  turn();
  const std::string close = "< Close  >";
  int y = 0;
  std::size_t x = std::string::npos;
  // The increment still runs after the row that matches, so y ends one too far: a button in row 5
  // leaves y at 6, hence the y - 1 in the click.
  for (; y < screen.height() && x == std::string::npos; ++y) x = row(y).find("Close");
  ASSERT_NE(x, std::string::npos) << screen_text();
  click(static_cast<int>(x), y - 1);  // the row is ASCII up to the button, so bytes are cells
  EXPECT_TRUE(by_click->future.done());
}

TEST_F(Dialogs, FocusWalksBetweenButtonsAndTheEditorKeysDoNotReachTheText) {
  build("text");
  auto first = std::make_shared<tui::Button>(U"Go back");
  auto second = std::make_shared<tui::Button>(U"Save & Exit", nullptr, 15);
  auto third = std::make_shared<tui::Button>(U"Exit without saving", nullptr, 23);
  tui::DialogOptions options;
  options.title = U"Three buttons";
  options.body = std::make_shared<tui::Label>(U"body");
  options.buttons = {first, second, third};
  const auto dialog = std::make_shared<ClosableDialog>(std::nullopt, 0, std::move(options));
  dialog->show();
  turn();
  ASSERT_TRUE(focus_on(first));
  struct Step { const char* key; std::shared_ptr<tui::Button> focused; };
  // Each step starts from the focus the previous one left. The last three Tabs go from first to
  // second, to third, and around to first again.
  const Step steps[] = {{RIGHT, second}, {LEFT, first}, {TAB, second}, {SHIFT_TAB, first}, {TAB, second},
                        {TAB, third},    {TAB, first}};
  for (const auto& step : steps) {
    type(step.key);
    EXPECT_TRUE(focus_on(step.focused)) << tui::to_utf8(step.focused->text());
  }
  // Unlike the scrollable dialog, this one stays open on Escape and Backspace; keys it has no use
  // for are swallowed and do not fall through to the editor.
  type("xyz\x7f\x1b\x13");  // typing, Backspace, Escape, Ctrl+S
  EXPECT_EQ(main_text(), "text");
  EXPECT_FALSE(app->is_done());
  EXPECT_TRUE(is_shown(dialog));
}

TEST_F(Dialogs, ShownFromAnotherThreadAtTheNextTurn) {
  build();
  std::shared_ptr<ClosableDialog> dialog;
  // Joining first makes the pointer written by the thread readable here without a lock. The dialog
  // is still not shown, because the other thread only posted the work.
  std::thread([&] { dialog = show_message("From afar", "hello"); }).join();
  EXPECT_FALSE(is_shown(dialog));
  turn();
  EXPECT_TRUE(is_front_float(dialog));
  EXPECT_TRUE(focus_on(dialog));
}

TEST_F(Dialogs, ListOfTextsCyclesFromTheSecondAndWrapsAround) {
  build();
  const auto dialog = show_message("About", std::vector<std::string>{"A", "B", "C"}, 0.01);
  ASSERT_NE(dialog->text_update_thread, nullptr);
  EXPECT_EQ(label_text(dialog), "A");
  // Every change is a task posted to the loop. Running them one at a time shows each text the
  // thread sent, however many piled up meanwhile; the dialog's own showing is a task too and
  // leaves the text as it is.
  std::vector<std::string> seen{"A"};
  // The label is looked at only after a task has run, and a text equal to the last one seen is not
  // added. Five entries are enough to see the list wrap from C back to A.
  ASSERT_TRUE(testing::eventually([&] {
    if (app->run_posted_task() && label_text(dialog) != seen.back()) seen.push_back(label_text(dialog));
    return seen.size() >= 5;
  })) << "texts seen: " << seen.size();
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C", "A", "B"}));
  turn();
  EXPECT_TRUE(is_shown(dialog));
  dialog->close();
  // No turn is needed here: close() itself stops the thread, which would otherwise go on posting
  // changes for a closed dialog.
  EXPECT_FALSE(dialog->text_update_thread->running());
}

TEST_F(Dialogs, SingleTextStartsNoThread) {
  build();
  EXPECT_EQ(show_message("T", "one")->text_update_thread, nullptr);
  EXPECT_EQ(show_message("T", std::vector<std::string>{"a", "b"})->text_update_thread, nullptr);  // no interval
}

TEST_F(Dialogs, ScrollableDialogKeys) {
  std::string long_text;
  for (int i = 0; i < 200; ++i) long_text += "row " + std::to_string(i) + "\n";
  // Every closing key gets a newly built screen and dialog, since the key ends the dialog it is
  // tried on.
  for (const std::string closing_key : {"\r", " ", "\x1b", "\x7f"}) {
    build("main");
    const auto dialog = show_scrollable_dialog("Readme", long_text);
    turn();
    auto& buffer = app->layout().current_buffer();
    ASSERT_EQ(buffer.text().to_utf8(), long_text);
    type("\x1b[B\x1b[B");  // Down twice
    EXPECT_EQ(buffer.document().cursor_position_row(), 2u);
    type("\x1b[A");
    EXPECT_EQ(buffer.document().cursor_position_row(), 1u);
    type("\x1b[6~");  // Page Down moves by a page
    // The exact row depends on the dialog's height, so the test asks only for more than single
    // steps from row 1 would give.
    EXPECT_GT(buffer.document().cursor_position_row(), 5u);
    // An ordinary character neither edits the dialog's text nor reaches the main text behind it.
    type("q");
    EXPECT_EQ(buffer.text().to_utf8(), long_text);
    EXPECT_EQ(main_text(), "main");
    type(closing_key);
    EXPECT_TRUE(dialog->future.done()) << int(closing_key[0]);
    turn();
    EXPECT_TRUE(focus_on(text_field));
  }
}

}  // namespace
}  // namespace plok

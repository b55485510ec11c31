// The find and replace toolbars on the editor's real screen, driven by key bytes as a terminal
// sends them: opening, searching as one types, stepping with wrap-around, closing, the focus
// walk, and replacing.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "decoded_keys.h"
#include "globals.h"
#include "key_codes.h"
#include "main_screen.h"
#include "test_deadline.h"
#include "toolbars/find.h"
#include "toolbars/find_replace_toolbars.h"
#include "tui/app/application.h"
#include "tui/term/screen.h"
#include "tui/widgets/button.h"
#include "tui/widgets/checkbox.h"
#include "tui/widgets/text_area.h"

namespace plok {
namespace {

// Tests look for this title in the rendered screen to tell whether the animation's dialog is open.
constexpr const char* MIND_BLOWN_TITLE = "!!! Error: Mind = Blown !!!";

// Builds the program's own main screen and application but draws into an in-memory grid, so no
// terminal is needed. A test calls open() first, then feeds key bytes with type() or search(), and
// reads the result from the buffers, the globals or the drawn grid. The application does not exist
// before open().
class Toolbars : public ::testing::Test {
 protected:
  void SetUp() override { reset_globals(); }
  void TearDown() override {
    // The application goes first, while the globals that its screen filled in are still set.
    app_.reset();
    reset_globals();
  }

  // The builders fill these in; each test starts from the program's initial state.
  static void reset_globals() {
    globals.read_only = false;
    globals.text_field.reset();
    globals.root_container.reset();
    globals.git_blame_menu_item.reset();
    globals.saved_text = tui::Text();
    globals.show_find_window = false;
    globals.show_replace_window = false;
    globals.find_toolbar.reset();
    globals.find_toolbar_text_field.reset();
    globals.find_toolbar_up_button.reset();
    globals.find_toolbar_down_button.reset();
    globals.find_toolbar_match_case_checkbox.reset();
    globals.find_toolbar_close_button.reset();
    globals.replace_toolbar.reset();
    globals.replace_toolbar_text_field.reset();
    globals.replace_toolbar_replace_button.reset();
    globals.replace_toolbar_replace_all_button.reset();
  }

  void open(const std::string& text) {
    // build_main_screen() takes no text, it gets it from the globals. So the saved text has to be
    // set before the screen is built, and the same holds for a flag such as read_only.
    globals.saved_text = tui::Text(text);
    screen_ = build_main_screen();
    app_ = std::make_unique<tui::Application>();
    configure_application(*app_, screen_);
    // The first drawing gives the window its render info, which tests read before they press a
    // key.
    render();
  }

  void type(const std::string& bytes) {
    for (auto& press : test_support::decode(bytes)) app_->process_key_press(press);  // one at a time, as typed
    // Work that a key handler has put off runs before the screen is drawn, so tests see the
    // finished state.
    app_->run_posted_tasks();
    render();
  }

  // Opens the toolbar (with the replace toolbar if asked) and types the find text.
  void search(const std::string& find, bool with_replace = false, const std::string& replacement = "") {
    // Ctrl+R puts the focus in the replace field, so the replacement is typed first and Shift+Tab
    // then leads back to the find field. Either way the focus ends in the find field, and the keys
    // a test sends next arrive there.
    type(with_replace ? key_codes::CTRL_R : key_codes::CTRL_F);
    if (with_replace) {
      type(replacement);
      type(key_codes::SHIFT_TAB);  // from the replace field to the find field
    }
    type(find);
  }

  void render() {
    // A new grid for each drawing, so nothing of the previous picture can satisfy a text check.
    grid_ = tui::Screen(80, 24);
    app_->render(grid_);
  }

  std::string screen_text() const {
    std::string out;
    for (int y = 0; y < grid_.height(); ++y) {
      for (int x = 0; x < grid_.width(); ++x) out += grid_.at(x, y).grapheme;
      // The line break keeps a searched text from matching across the end of one row and the start
      // of the next.
      out += '\n';
    }
    return out;
  }
  bool shows(const std::string& text) const { return screen_text().find(text) != std::string::npos; }

  tui::Buffer& main() { return screen_.text_area->buffer(); }
  std::string main_text() { return main().text().to_utf8(); }
  tui::Index cursor() { return main().cursor_position(); }
  std::pair<tui::Index, tui::Index> selection() {
    // The pair is anchor and cursor, not start and end, so a selection made backwards has the
    // larger number first. Without a selection both are the cursor.
    return main().selection() ? std::pair{main().selection()->anchor, cursor()} : std::pair{cursor(), cursor()};
  }
  bool focused(const tui::ContainerPtr& element) { return app_->layout().has_focus(element); }
  // The tests tell from this style whether the find text has a match. It is read anew on each call
  // because it changes as the search is run again.
  std::string find_field_style() { return globals.find_toolbar_text_field->window()->options().style; }

  MainScreen screen_;
  std::unique_ptr<tui::Application> app_;
  tui::Screen grid_{80, 24};
};

TEST_F(Toolbars, ShowBelowTheTextInFramesThatTakeTheirRows) {
  open("one\ntwo\n");
  // A lambda, not a value, because the height has to be read again after each drawing. The find
  // toolbar takes three rows from the text area and both toolbars together take six.
  const auto text_rows = [&] { return screen_.text_area->window()->render_info().window_height; };
  const int full = text_rows();
  type(key_codes::CTRL_F);
  EXPECT_TRUE(shows("Find:    ")) << screen_text();
  EXPECT_TRUE(shows("Up (F2)") && shows("Down (F3)") && shows("Match Case") && shows("Close (Esc)")) << screen_text();
  EXPECT_FALSE(shows("Replace: "));
  EXPECT_EQ(text_rows(), full - 3);
  type(key_codes::ESCAPE);
  type(key_codes::CTRL_R);
  EXPECT_TRUE(shows("Replace: ") && shows("Replace (F4)") && shows("Replace All (F5)")) << screen_text();
  EXPECT_EQ(text_rows(), full - 6);
}

TEST_F(Toolbars, CtrlFSelectsTheOldSearchTextAndMovesToItsNextOccurrence) {
  open("one two one two");
  globals.find_toolbar_text_field->buffer().set_text(tui::Text("two"));
  // "two" occurs at 4 and 12. The cursor is placed after the find text is set and stands inside
  // the first occurrence, so the next one is at 12. The selection started here is there to show
  // that opening the toolbar drops it.
  main().set_cursor_position(5);
  main().start_selection();
  type(key_codes::CTRL_F);
  EXPECT_TRUE(globals.show_find_window);
  EXPECT_EQ(cursor(), 12u);
  EXPECT_FALSE(main().selection());
  EXPECT_TRUE(focused(globals.find_toolbar_text_field));
  // The anchor at 0 shows that the old find text is selected from its start, which is what lets
  // the next typed letter replace it.
  EXPECT_EQ(globals.find_toolbar_text_field->buffer().selection()->anchor, 0u);
  type("one");  // replaces the selected old text
  EXPECT_EQ(globals.find_toolbar_text_field->buffer().text().to_utf8(), "one");
}

TEST_F(Toolbars, TypingMovesToTheFirstOccurrenceAtOrAfterTheCursorUntilNothingMatches) {
  open("ab abc abd");
  // "ab" occurs at 0, 3 and 7. From 1 the search moves to 3, and "abd" moves on to 7. "abdx"
  // occurs nowhere, so the cursor stays at 7.
  main().set_cursor_position(1);
  search("ab");
  EXPECT_EQ(cursor(), 3u);
  type("d");
  EXPECT_EQ(cursor(), 7u);
  EXPECT_NE(find_field_style().find("class:find-and-replace-textfield"), std::string::npos);
  // The plain class name is also the beginning of the no-match class name, so finding it proves
  // nothing by itself. Only this second check tells the two states apart.
  EXPECT_EQ(find_field_style().find("no-match"), std::string::npos);
  type("x");
  EXPECT_EQ(cursor(), 7u);
  EXPECT_NE(find_field_style().find("class:find-and-replace-textfield-no-match"), std::string::npos);
}

TEST_F(Toolbars, MatchCaseReRunsTheSearch) {
  open("Word word");
  search("Wo");
  EXPECT_EQ(cursor(), 0u);
  // From 1, a search that ignores case would go on to "word" at 5. With case respected, "Wo"
  // occurs only at 0, so reaching 0 shows both that the checkbox ran the search and that the
  // search wrapped.
  main().set_cursor_position(1);
  globals.find_toolbar_match_case_checkbox->set_checked(true);
  EXPECT_EQ(cursor(), 0u);  // wrapped to the only exact occurrence
  globals.find_toolbar_text_field->buffer().set_text(tui::Text("WORD"));
  EXPECT_NE(find_field_style().find("no-match"), std::string::npos);
  globals.find_toolbar_match_case_checkbox->set_checked(false);
  EXPECT_EQ(find_field_style().find("no-match"), std::string::npos);
}

TEST_F(Toolbars, F3AndF2StepThroughOccurrencesWithWrapAround) {
  open("ab ab ab");
  search("ab");
  std::vector<tui::Index> visited;
  for (int i = 0; i < 3; ++i) {
    type(key_codes::F3);
    visited.push_back(cursor());
  }
  for (int i = 0; i < 3; ++i) {
    type(key_codes::F2);
    visited.push_back(cursor());
  }
  // The occurrences are at 0, 3 and 6. F3 visits 3 and 6 and wraps to 0; F2 wraps back to 6 and
  // then visits 3 and 0.
  EXPECT_EQ(visited, (std::vector<tui::Index>{3, 6, 0, 6, 3, 0}));
  type(key_codes::ENTER);  // Enter in the find field goes on like F3
  EXPECT_EQ(cursor(), 3u);
}

TEST_F(Toolbars, StepsFindOverlappingOccurrencesAndStayOnASingleOne) {
  open("aaa x");
  search("aa");
  type(key_codes::F3);
  // In "aaa" the text "aa" occurs at 0 and at 1. A step looks from one character past the cursor,
  // not from the end of the occurrence, or the second one would be missed.
  EXPECT_EQ(cursor(), 1u);
  globals.find_toolbar_text_field->buffer().set_text(tui::Text("x"));
  type(key_codes::F3);
  // "x" occurs only at 4, so stepping in either direction wraps around to the same place.
  EXPECT_EQ(cursor(), 4u);
  type(key_codes::F2);
  EXPECT_EQ(cursor(), 4u);
}

TEST_F(Toolbars, WithAnEmptyFindFieldNothingMovesAndClosingSelectsNothing) {
  open("text");
  main().set_cursor_position(2);
  type(key_codes::CTRL_F);
  // An empty find text would match everywhere. It has to count as nothing to search for, which is
  // neither a move nor a no-match style.
  for (const char* key : {key_codes::F3, key_codes::F2, key_codes::ENTER}) type(key);
  EXPECT_EQ(cursor(), 2u);
  EXPECT_EQ(find_field_style().find("no-match"), std::string::npos);
  type(key_codes::ESCAPE);
  EXPECT_FALSE(main().selection());
  EXPECT_FALSE(globals.show_find_window);
}

TEST_F(Toolbars, EscInTheToolbarSelectsTheOccurrenceWithTheCursorAtItsStart) {
  open("one two one");
  search("one");
  type(key_codes::F3);
  type(key_codes::ESCAPE);
  EXPECT_FALSE(globals.show_find_window);
  EXPECT_TRUE(focused(screen_.text_area));
  // F3 went from the first "one" to the second, which covers 8 to 11. The anchor goes to its end
  // and the cursor stays at its start.
  EXPECT_EQ(selection(), (std::pair<tui::Index, tui::Index>{11, 8}));
  EXPECT_FALSE(shows("Find:"));
}

TEST_F(Toolbars, EscInTheTextAreaOnlyHidesTheToolbars) {
  open("one two one");
  search("two", true, "2");
  // With the focus moved out of the toolbar, Esc takes another path than in the previous test: the
  // occurrence at 4 is not selected.
  app_->layout().focus(screen_.text_area);
  type(key_codes::ESCAPE);
  EXPECT_FALSE(globals.show_find_window);
  EXPECT_FALSE(globals.show_replace_window);
  EXPECT_FALSE(main().selection());
  EXPECT_EQ(cursor(), 4u);
  // Esc is also the key that leaves the program, so with toolbars open it must be used up by
  // hiding them.
  EXPECT_EQ(app_->is_done(), false);
}

TEST_F(Toolbars, FunctionKeysActOnlyInsideTheToolbars) {
  open("ab ab");
  search("ab");
  app_->layout().focus(screen_.text_area);
  type(key_codes::F3);
  // Inside the toolbar F3 would have gone to the second "ab" at 3.
  EXPECT_EQ(cursor(), 0u);
}

TEST_F(Toolbars, CtrlFBetweenUndoAndRedoKeepsTheRedo) {
  open("text");
  type("x");
  type(key_codes::CTRL_Z);
  ASSERT_EQ(main_text(), "text");
  // Opening and closing the toolbar must not record an undo point in the main text, because a new
  // one would drop the undone "x" that Ctrl+Y brings back.
  type(key_codes::CTRL_F);
  type(key_codes::ESCAPE);
  type("\x19");  // Ctrl+Y
  EXPECT_EQ(main_text(), "xtext");
}

TEST_F(Toolbars, ChangingTheTextRefreshesTheFieldStyleWithoutMovingTheCursor) {
  open("abc");
  search("abcd");
  EXPECT_NE(find_field_style().find("no-match"), std::string::npos);
  main().set_cursor_position(3);
  // The insertion completes "abcd" at offset 0. The field's style must follow the change, but the
  // cursor stays at 4 behind the typed letter; a full search would have pulled it to 0.
  main().insert_text(U"d");
  EXPECT_EQ(find_field_style().find("no-match"), std::string::npos);
  EXPECT_EQ(cursor(), 4u);
}

// The walk through the toolbars with Tab and Shift+Tab.
struct WalkCase {
  // The names are those element() knows. The same element can have different neighbours depending
  // on whether the replace toolbar is shown, so that is part of each case.
  bool replace_shown;
  std::string from, tab, shift_tab;
};

class ToolbarWalk : public Toolbars, public ::testing::WithParamInterface<WalkCase> {
 protected:
  // Looks the widget up at the moment of the call, because the globals are filled only by open().
  // A misspelt name throws instead of giving a null element that could never have the focus.
  tui::ContainerPtr element(const std::string& name) {
    if (name == "find") return globals.find_toolbar_text_field;
    if (name == "up") return globals.find_toolbar_up_button;
    if (name == "down") return globals.find_toolbar_down_button;
    if (name == "case") return globals.find_toolbar_match_case_checkbox;
    if (name == "close") return globals.find_toolbar_close_button;
    if (name == "replace") return globals.replace_toolbar_text_field;
    if (name == "replace one") return globals.replace_toolbar_replace_button;
    if (name == "replace all") return globals.replace_toolbar_replace_all_button;
    throw std::invalid_argument(name);
  }
  void start_at(const WalkCase& c) {
    type(c.replace_shown ? key_codes::CTRL_R : key_codes::CTRL_F);
    // An ASSERT in a helper leaves only the helper: the failure is recorded, but the test itself
    // goes on.
    ASSERT_TRUE(app_->layout().focus(element(c.from)));
  }
};

TEST_P(ToolbarWalk, TabAndShiftTabGoToTheNextAndPreviousElement) {
  const WalkCase& c = GetParam();
  open("text");
  start_at(c);
  type(key_codes::TAB);
  EXPECT_TRUE(focused(element(c.tab))) << c.from << " Tab";
  start_at(c);
  type(key_codes::SHIFT_TAB);
  EXPECT_TRUE(focused(element(c.shift_tab))) << c.from << " Shift+Tab";
}

// With the replace toolbar shown, Tab goes from find to replace, up, down, case, close, replace
// one, replace all and back to find, so the walk changes rows twice before it wraps. Without it,
// the order is find, up, down, case, close. In each row of the table the Shift+Tab target is the
// element whose Tab leads here, so a new element means changing its neighbours' rows too.
INSTANTIATE_TEST_SUITE_P(
    Table, ToolbarWalk,
    ::testing::Values(WalkCase{false, "find", "up", "close"}, WalkCase{false, "up", "down", "find"},
                      WalkCase{false, "down", "case", "up"}, WalkCase{false, "case", "close", "down"},
                      WalkCase{false, "close", "find", "case"}, WalkCase{true, "find", "replace", "replace all"},
                      WalkCase{true, "up", "down", "replace"}, WalkCase{true, "down", "case", "up"},
                      WalkCase{true, "case", "close", "down"}, WalkCase{true, "close", "replace one", "case"},
                      WalkCase{true, "replace", "up", "find"}, WalkCase{true, "replace one", "replace all", "close"},
                      WalkCase{true, "replace all", "find", "replace one"}));

TEST_F(Toolbars, WalkingOutsideTheToolbarsOrUpAndDownIsAProgrammingError) {
  open("text");
  // No toolbar is open yet and the focus is in the main text, so there is no place to walk from,
  // even in a valid direction.
  EXPECT_THROW(walk_through_find_and_replace_toolbar(Direction::Right), std::logic_error);
  type(key_codes::CTRL_F);
  EXPECT_THROW(walk_through_find_and_replace_toolbar(Direction::Up), std::logic_error);
  EXPECT_THROW(walk_through_find_and_replace_toolbar(Direction::Down), std::logic_error);
  EXPECT_NO_THROW(walk_through_find_and_replace_toolbar(Direction::Left));
}

// Replacing, with the keys pressed in the replace field.
struct ReplaceCase {
  // Also used as the name of the generated test, so it must be unique and hold only letters,
  // digits and underscores.
  std::string name;
  std::string text, find, replacement;
  std::vector<const char*> keys;
  std::string after;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.name; }

class Replacing : public Toolbars, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(Replacing, GivesTheExpectedText) {
  const ReplaceCase& c = GetParam();
  open(c.text);
  // Leaves the focus in the find field. F4 and F5 work from there, but the Enter case has to press
  // Tab first, because Enter in the find field only moves to the next occurrence.
  search(c.find, true, c.replacement);
  for (const char* key : c.keys) type(key);
  EXPECT_EQ(main_text(), c.after);
}

// The doubling cases check that the search goes on behind the inserted text: "a a" becomes "aa a",
// then "aa aa", whereas starting inside the insertion would replace the same place again. The
// backslash cases use sequences that a regex replacement would expand, and they must arrive
// unchanged. A replacement equal to the find text still changes "Word" to "word" when case is
// ignored. Keys pressed after the last occurrence is gone do nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Replacing,
    ::testing::Values(
        ReplaceCase{"F4ReplacesOneByOneAndWraps", "x1 x2 x3", "x", "y", {key_codes::F4, key_codes::F4}, "y1 y2 x3"},
        ReplaceCase{"F4KeepsGoingAfterTheEnd", "x1 x2", "x", "y", {key_codes::F4, key_codes::F4, key_codes::F4}, "y1 y2"},
        ReplaceCase{"F5ReplacesEveryCapitalisation", "Cat cat CAT", "cat", "dog", {key_codes::F5}, "dog dog dog"},
        ReplaceCase{"BackslashesAreLiteralWithF4", "a-b", "-", "\\1\\n\\g<0>", {key_codes::F4}, "a\\1\\n\\g<0>b"},
        ReplaceCase{"BackslashesAreLiteralWithF5", "a-b-", "-", "\\0\\\\", {key_codes::F5}, "a\\0\\\\b\\0\\\\"},
        ReplaceCase{"DoublingWithF4", "a a", "a", "aa", {key_codes::F4, key_codes::F4}, "aa aa"},
        ReplaceCase{"DoublingWithF5", "a a", "a", "aa", {key_codes::F5}, "aa aa"},
        ReplaceCase{"SelfReplacementWithoutMatchCaseReplaces", "Word word", "word", "word", {key_codes::F5}, "word word"},
        ReplaceCase{"EnterInTheReplaceFieldReplaces", "x1 x2", "x", "y", {key_codes::TAB, key_codes::ENTER}, "y1 x2"},
        ReplaceCase{"NothingToReplace", "abc", "z", "y", {key_codes::F4, key_codes::F5}, "abc"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Toolbars, ReplaceAllIsOneUndoableChange) {
  open("a1 a2 a3");
  search("a", true, "bb");
  type(key_codes::F5);
  ASSERT_EQ(main_text(), "bb1 bb2 bb3");
  // Closing the toolbar returns the focus to the main text, so Ctrl+Z acts there. A single undo
  // has to bring back all three occurrences.
  type(key_codes::ESCAPE);
  type(key_codes::CTRL_Z);
  EXPECT_EQ(main_text(), "a1 a2 a3");
}

TEST_F(Toolbars, F4InTheFindToolbarUsesTheHiddenReplaceFieldsText) {
  open("x1 x2");
  search("x", true, "y");
  type(key_codes::ESCAPE);
  main().set_cursor_position(0);
  // Ctrl+F opens the find toolbar alone. The find field still holds "x" and the hidden replace
  // field still holds "y" from the first search, and F4 uses both.
  type(key_codes::CTRL_F);
  type(key_codes::F4);
  EXPECT_EQ(main_text(), "y1 x2");
  globals.replace_toolbar_text_field->buffer().set_text(tui::Text(""));
  type(key_codes::F4);  // an empty replacement deletes the occurrence
  EXPECT_EQ(main_text(), "y1 2");
}

TEST_F(Toolbars, ReadOnlyTextStaysAsItWas) {
  // Set before open(), so the screen is already built with the flag.
  globals.read_only = true;
  open("x1 x2");
  search("x", true, "y");
  main().set_cursor_position(1);
  type(key_codes::F4);
  type(key_codes::F5);
  EXPECT_EQ(main_text(), "x1 x2");
}

TEST_F(Toolbars, ReplacingATextByItselfWithMatchCasePlaysTheAnimation) {
  open("same text");
  search("same", true, "same");
  // With case respected, "same" can only be replaced by exactly itself, so no replacement could
  // ever change the text. With case ignored, equal texts are an ordinary replacement, as the
  // Replacing table shows.
  globals.find_toolbar_match_case_checkbox->set_checked(true);
  type(key_codes::F4);
  EXPECT_EQ(main_text(), "same text");
  EXPECT_TRUE(shows(MIND_BLOWN_TITLE)) << screen_text();
  type(key_codes::ENTER);  // "Close" has the focus
  EXPECT_FALSE(shows(MIND_BLOWN_TITLE)) << screen_text();
  // Closing the dialog gives the focus back to the element that had it before.
  EXPECT_TRUE(focused(globals.find_toolbar_text_field));
}

}  // namespace
}  // namespace plok

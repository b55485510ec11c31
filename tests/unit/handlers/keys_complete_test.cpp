// Word completion through the real key table and toolkit: Ctrl+Space, the popup's keys, Esc.
#include <gtest/gtest.h>

#include <string>

#include "main_screen_fixture.h"
#include "completers/fuzzy_word_completer.h"
#include "globals.h"
#include "key_codes.h"
#include "util/editing/editing_primitives.h"

namespace plok {
namespace {

using namespace key_codes;

using namespace key_codes;

// Ctrl+Space arrives as a zero byte. It is built with a count, because the literal "\0" would be
// read as an empty string.
const std::string CTRL_SPACE(1, '\0');

// Follows two states separately: whether the popup is open, and whether the completion mode is on,
// which can outlast the popup. The mode flag is a global, so it is cleared before and after each
// test, and each test starts with a new completer.
class Completion : public testing::MainScreenTest {
 protected:
  void SetUp() override {
    MainScreenTest::SetUp();
    globals.completion_active = false;
    completer = std::make_shared<FuzzyWordCompleter>();
  }
  void TearDown() override {
    globals.completion_active = false;
    MainScreenTest::TearDown();
  }
  // Builds with `text` and the cursor at its end.
  void build_at_end(const std::string& text) {
    build(text);
    text_field->buffer().set_cursor_position(text_field->buffer().text().size());
    render();
  }
  bool popup_open() const { return is_autocompletion_active(); }
  bool active() const { return globals.completion_active; }
};

TEST_F(Completion, DownThenEnterKeepsTheWordWithoutALineBreak) {
  // Both words match "fo", and "forge" is listed first although "format" comes first in the text.
  build_at_end("format forge\nfo");
  type(CTRL_SPACE);
  ASSERT_TRUE(popup_open());
  EXPECT_TRUE(screen_shows(" forge ")) << screen_text();
  EXPECT_EQ(main_text(), "format forge\nfo") << "nothing highlighted yet";
  type(DOWN);
  EXPECT_EQ(main_text(), "format forge\nforge") << "the highlighted word goes in at once";
  type(ENTER);
  EXPECT_EQ(main_text(), "format forge\nforge");
  EXPECT_FALSE(popup_open());
  EXPECT_FALSE(active());
  EXPECT_FALSE(app->is_done());
}

TEST_F(Completion, PopupKeysStepThroughTheEntries) {
  build_at_end("format forge\nfo");
  // The first press opens the popup with nothing highlighted and the second goes to entry 1,
  // "forge". Tab moves to entry 2, "format", Shift+Tab goes back to 1, and Up leaves the list.
  type(CTRL_SPACE);
  type(CTRL_SPACE);  // open: the next entry
  EXPECT_EQ(main_text(), "format forge\nforge");
  type(TAB);
  EXPECT_EQ(main_text(), "format forge\nformat");
  type(SHIFT_TAB);
  EXPECT_EQ(main_text(), "format forge\nforge");
  type(UP);
  EXPECT_EQ(main_text(), "format forge\nfo") << "before the first entry the typed text comes back";
}

TEST_F(Completion, EscapeTakesTheHighlightedWordBackThenExits) {
  build_at_end("format forge\nfo");
  type(CTRL_SPACE);
  type(DOWN);
  type(ESCAPE);
  EXPECT_EQ(main_text(), "format forge\nfo");
  EXPECT_FALSE(popup_open());
  EXPECT_FALSE(active());
  EXPECT_FALSE(app->is_done());
  // The text is back to the one that was built, so there are no unsaved changes and this Escape
  // exits without a question.
  type(ESCAPE);
  EXPECT_TRUE(app->is_done());
}

TEST_F(Completion, TypingRefinesAndAFullStopEndsTheMode) {
  build_at_end("format forge fun\n");
  type("f");
  EXPECT_FALSE(popup_open()) << "no popup before Ctrl+Space";
  type(CTRL_SPACE);
  EXPECT_TRUE(popup_open());
  // All three words match "f", while "fo" leaves only "format" and "forge". The full stop ends the
  // mode, so the "f" typed after it opens nothing.
  EXPECT_EQ(text_field->buffer().complete_state()->completions.size(), 3u);
  type("o");
  ASSERT_TRUE(popup_open());
  EXPECT_EQ(text_field->buffer().complete_state()->completions.size(), 2u) << "\"fun\" is gone";
  type(".");
  EXPECT_FALSE(popup_open());
  EXPECT_FALSE(active());
  type("f");
  EXPECT_FALSE(popup_open());
}

TEST_F(Completion, MovingClosesThePopupButTheModeStays) {
  build_at_end("format forge\nfo");
  type(CTRL_SPACE);
  type(LEFT);
  EXPECT_FALSE(popup_open());
  EXPECT_TRUE(active());
  // The cursor now stands between "f" and "o", so the typed "o" puts "fo" in front of it again,
  // which matches both words.
  type("o");
  EXPECT_TRUE(popup_open()) << "typing opens it again without Ctrl+Space";
}

TEST_F(Completion, CtrlSpaceBetweenUndoAndRedoKeepsTheRedo) {
  build_at_end("format ");
  type("x");
  type(UNDO);
  EXPECT_EQ(main_text(), "format ");
  // Opening the popup must neither change the text nor take an undo snapshot, as either would
  // discard the undone "x".
  type(CTRL_SPACE);
  EXPECT_TRUE(popup_open());
  type(REDO);
  EXPECT_EQ(main_text(), "format x");
}

TEST_F(Completion, CtrlSpaceOutsideTheTextAreaDoesNothing) {
  build_at_end("format fo");
  // The main text still ends in "fo", which has a match, so only the focus can keep the popup
  // closed.
  app->layout().focus(toolbar_field);
  type(CTRL_SPACE);
  EXPECT_FALSE(popup_open());
  EXPECT_FALSE(active());
}

}  // namespace
}  // namespace plok

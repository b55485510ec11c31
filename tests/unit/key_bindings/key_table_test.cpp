/*
 * Checks the key table in two ways. First it reads the table itself: no key bound twice, and the
 * right keys marked to record an undo point before they run. Then it types raw terminal bytes into
 * a whole main screen, so that decoding, lookup, command and undo history are tested together. The
 * two halves are linked, because recording an undo point is also what throws away the redo
 * history.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "main_screen_fixture.h"
#include "key_bindings/key_bindings.h"
#include "util/editing/focus_access.h"

namespace plok {
namespace {

using tui::Ctrl;
using tui::Key;
using tui::KeyCode;
using tui::Shift;

TEST(KeyTable, NoKeyIsBoundTwiceAndTheSnapshotFlagsHold) {
  const auto table = init_key_bindings();
  // A key is its code together with its modifiers, so Home and Ctrl+Home count as two.
  std::set<std::pair<char32_t, std::uint8_t>> seen;
  for (const auto& binding : table->bindings()) {
    for (const auto& key : binding.keys) {
      // The second part of insert's result is false when the pair was already there.
      EXPECT_TRUE(seen.insert({key.code, key.mods}).second) << tui::key_name(key) << " bound twice";
    }
  }
  // Movement, selection, copying, saving, undo and redo never record an undo point.
  const std::pair<Key, bool> flags[] = {
      {Key(KeyCode::Any), true},          {Key(KeyCode::Escape), true},      {Key(U's', Ctrl), false},
      {Key(KeyCode::F7), false},          {Key(KeyCode::F12), false},        {Key(U' ', Ctrl), false},         {Key(KeyCode::Enter), true},
      {Key(U'n', Ctrl), true},
      {Key(KeyCode::Tab), true},          {Key(KeyCode::Tab, Shift), true},  {Key(KeyCode::Backspace), true},
      {Key(KeyCode::Delete), true},       {Key(KeyCode::Left), false},       {Key(KeyCode::Down, Shift), false},
      {Key(U'z', Ctrl), false},           {Key(U'y', Ctrl), false},          {Key(U'x', Ctrl), true},
      {Key(U'a', Ctrl), false},           {Key(U'c', Ctrl), false},          {Key(U'v', Ctrl), true},
      {Key(KeyCode::PageUp), false},      {Key(KeyCode::PageDown, Shift), false},
      {Key(KeyCode::Home), false},        {Key(KeyCode::End), false},        {Key(KeyCode::PageUp, Ctrl), false},
      {Key(KeyCode::End, Ctrl), false},   {Key(KeyCode::Home, Shift), false}, {Key(KeyCode::Right, Ctrl), false},
      {Key(KeyCode::Up, Ctrl), true},     {Key(KeyCode::Down, Ctrl), true},  {Key(U'k', Ctrl), true},
      {Key(U'w', Ctrl), false},           {Key(U't', Ctrl), true},           {Key(KeyCode::BracketedPaste), true},
      {Key(U'g', Ctrl), false},           {Key(U'b', Ctrl), false},          {Key(U'l', Ctrl), false},
  };
  for (const auto& [key, snapshot] : flags) {
    const tui::Binding* binding = table->find(key);
    // Must stop the test here, since the next line reads through the pointer.
    ASSERT_NE(binding, nullptr) << tui::key_name(key);
    EXPECT_EQ(binding->save_before, snapshot) << tui::key_name(key);
  }
  // Compares addresses: both keys have to lead to one and the same binding, not to two alike.
  EXPECT_EQ(table->find(Key(KeyCode::PageUp, Ctrl)), table->find(Key(KeyCode::Home, Ctrl)));
  EXPECT_EQ(table->bindings().front().keys.front(), Key(KeyCode::Any));
}

class KeyDispatch : public testing::MainScreenTest {};

using namespace key_codes;

TEST_F(KeyDispatch, RedoSurvivesMovesButNotEdits) {
  struct Case {
    const char* between;  // keys pressed between the undo and the redo
    const char* after;    // the text after the redo
  };
  // Each case starts from a, with the b undone. If the keys in between recorded no undo point,
  // redo brings the b back; if they did, redo finds nothing and the text stays as those keys left
  // it.
  const Case cases[] = {
      {"", "ab"},
      {RIGHT, "ab"},        // a move records no undo point
      {"\x01", "ab"},        // Ctrl+A neither
      {"x", "ax"},           // typing records one: the undone "b" is gone
      {"\x0b", "# a"},       // Ctrl+K too (comment toggled; no language known: "#")
      {"\x12", "a"},         // Ctrl+R records one even where it does nothing
  };
  for (const auto& c : cases) {
    build();
    type("ab");
    type(UNDO);
    // One undo takes back one typed character, not the whole of ab.
    ASSERT_EQ(main_text(), "a") << c.between;
    type(c.between);
    type(REDO);
    EXPECT_EQ(main_text(), c.after) << "keys between: " << c.between;
  }
}

TEST_F(KeyDispatch, UndoInTheFindFieldLeavesTheMainTextAlone) {
  build("main");
  text_field->buffer().set_cursor_position(4);
  type("!");
  // From here on undo and redo belong to the find field, whose history is separate from the main
  // text's.
  app->layout().focus(toolbar_field);
  ASSERT_TRUE(focus::is_find_toolbar_focused());
  type("ab");
  type(UNDO);
  EXPECT_EQ(toolbar_field->buffer().text().to_utf8(), "a");
  EXPECT_EQ(main_text(), "main!");
  type(REDO);
  EXPECT_EQ(toolbar_field->buffer().text().to_utf8(), "ab");
  type("\x1b[18~" + std::string(UNDO));  // with the menu bar focused, undo does nothing
  EXPECT_EQ(toolbar_field->buffer().text().to_utf8(), "ab");
  EXPECT_EQ(main_text(), "main!");
}

TEST_F(KeyDispatch, UndoBackToTheSavedTextCountsAsSaved) {
  build("saved");
  // The end of the text, so the exclamation mark goes after the word.
  text_field->buffer().set_cursor_position(5);
  type("!");
  EXPECT_TRUE(text_is_unsaved());
  type(UNDO);
  EXPECT_EQ(main_text(), "saved");
  // An edit that has been undone leaves no lasting mark: the text equals the saved one again and
  // needs no saving.
  EXPECT_FALSE(text_is_unsaved());
}

TEST_F(KeyDispatch, ControlSlashEncodingsToggleCommentsLikeControlK) {
  // Two of these are single control bytes and two are escape sequences. All must reach the same
  // command, and the escape byte that starts the longer ones must not count as the Escape key.
  for (const std::string keys : {"\x0b", "\x1f", "\x1b[1;5o", "\x1bO5o"}) {
    build("line");
    type(keys);
    EXPECT_EQ(main_text(), "# line") << keys.substr(keys.size() - 1);
    EXPECT_FALSE(app->is_done());
  }
}

TEST_F(KeyDispatch, UnknownSequenceAfterEscapeNeitherExitsNorTypes) {
  build("x");
  type("\x1b[9;9z");
  // Had the sequence been split after its escape byte, the rest would have been typed as text.
  EXPECT_EQ(main_text(), "x");
  EXPECT_FALSE(app->is_done());
}

TEST_F(KeyDispatch, KeysWithoutBindingAreSwallowed) {
  build("x");
  for (const char* keys : {"\x1b[20~" /* F9 */, "\x1bOP" /* F1 */, "\x1c" /* Ctrl+\ */}) type(keys);
  EXPECT_EQ(main_text(), "x");
}

TEST_F(KeyDispatch, PasteArrivesAsOneEvent) {
  build("");
  // The markers around the text announce a bracketed paste, so the tab inside it is inserted as it
  // is and does not act as the Tab key.
  type("\x1b[200~pasted\ttext\x1b[201~");
  EXPECT_EQ(main_text(), "pasted\ttext");
  // One undo removes the whole paste, as it recorded a single undo point.
  type(UNDO);
  EXPECT_EQ(main_text(), "");
}

TEST_F(KeyDispatch, PageKeysScrollByWholeAndHalfPagesAndEndTheSelection) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\n";
  build(text);
  // Gives Page Down a selection to end.
  text_field->buffer().start_selection();
  const int height = text_field->window()->height();
  // Makes sure that a half page differs clearly from a whole one.
  ASSERT_GT(height, 4);
  type("\x1b[6~");  // Page Down
  EXPECT_FALSE(text_field->buffer().selection().has_value());
  EXPECT_EQ(text_field->window()->vertical_scroll(), static_cast<std::size_t>(height));
  type("\x1b[5;2~");  // Shift+Page Up
  // Half a page is rounded down: with a height of 25 the view goes from 25 back by 12 to 13.
  EXPECT_EQ(text_field->window()->vertical_scroll(), static_cast<std::size_t>(height - height / 2));
  const auto row = text_field->buffer().document().cursor_position_row();
  // The cursor must lie within the visible rows, from the first one shown up to, but not
  // including, the first row below the window.
  EXPECT_GE(row, text_field->window()->vertical_scroll());
  EXPECT_LT(row, text_field->window()->vertical_scroll() + static_cast<std::size_t>(height));
}

}  // namespace
}  // namespace plok

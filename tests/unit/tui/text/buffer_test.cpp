/*
 * Exercises an editable text buffer: undo history, read-only mode, change events, editing,
 * selection, vertical movement and completion. Tests act on a Buffer and then compare its text,
 * cursor and sometimes its version or completion state. Undo points are explicit:
 * save_to_undo_stack() has to run before an edit for undo() to return to the state ahead of it.
 * Cursor positions and lengths count code points, not bytes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tui/text/buffer.h"

namespace tui {
namespace {

std::u32string text_of(const Buffer& b) { return b.text().to_u32(); }

// Types one character the way a key binding does: an undo point first, then the edit.
void type(Buffer& b, std::u32string_view s) {
  // One undo point per character: typing "ab" saves "" and then "a", so a single undo() takes back
  // one character.
  for (const char32_t c : s) {
    b.save_to_undo_stack();
    b.insert_text(std::u32string(1, c));
  }
}

TEST(BufferUndo, StepsBackAndForthRestoringCursors) {
  Buffer b;
  type(b, U"ab");
  b.undo();
  EXPECT_EQ(text_of(b), U"a");
  EXPECT_EQ(b.cursor_position(), 1u);
  b.undo();
  EXPECT_EQ(text_of(b), U"");
  b.undo();  // nothing left: no change
  EXPECT_EQ(text_of(b), U"");
  b.redo();
  b.redo();
  EXPECT_EQ(text_of(b), U"ab");
  EXPECT_EQ(b.cursor_position(), 2u);
  b.redo();  // nothing left to redo
  EXPECT_EQ(text_of(b), U"ab");
  // Redo has to put the earlier state back on the undo side, otherwise this undo would find
  // nothing.
  b.undo();
  EXPECT_EQ(text_of(b), U"a");
}

TEST(BufferUndo, CursorMovesBetweenUndoAndRedoKeepTheRedo) {
  Buffer b(Text("line one\nline two"));
  b.set_cursor_position(4);
  type(b, U"X");
  b.undo();
  // None of these calls saves an undo point, which is why the redo entry survives them. The redo
  // also brings back its own text position, whatever the cursor did in between.
  b.set_cursor_position(0);
  b.cursor_down();
  b.start_selection();
  b.exit_selection();
  b.redo();
  EXPECT_EQ(text_of(b), U"lineX one\nline two");
}

TEST(BufferUndo, ANewDifferentPointDropsTheRedo) {
  Buffer b;
  type(b, U"ab");
  // Now the text is "a", the undo side holds "" and the redo side holds "ab". Saving "a" differs
  // from the newest point "", so "ab" is dropped and the redo below does nothing.
  b.undo();
  b.save_to_undo_stack();  // what Escape or any recorded key does after an undo
  b.redo();
  EXPECT_EQ(text_of(b), U"a");
}

TEST(BufferUndo, PointsWithTheSameTextCollapse) {
  Buffer b(Text("abc"));
  // The points end up as "abc" and "abcd". The four saves of "abcd" become one point whose cursor
  // is overwritten from 4 to 1, so two undos are enough to get from "a-bcd" back to "abc".
  b.save_to_undo_stack();
  b.set_cursor_position(3);
  b.insert_text(U"d");
  for (int k = 0; k < 3; ++k) b.save_to_undo_stack();  // keys that changed nothing
  b.set_cursor_position(1);
  b.save_to_undo_stack();
  b.insert_text(U"-");
  b.undo();
  EXPECT_EQ(text_of(b), U"abcd");
  EXPECT_EQ(b.cursor_position(), 1u);  // the cursor of the newest of the equal points
  b.undo();
  EXPECT_EQ(text_of(b), U"abc");  // one step, not one per repeated point
  b.redo();
  b.redo();
  EXPECT_EQ(text_of(b), U"a-bcd");
}

TEST(BufferUndo, UndoSkipsPointsEqualToTheCurrentText) {
  Buffer b;
  type(b, U"a");
  b.save_to_undo_stack();  // newest point equals the current text "a"
  // Going back to the newest point would look like an undo without effect, so "a" is skipped and
  // the step lands on "".
  b.undo();
  EXPECT_EQ(text_of(b), U"");
  b.redo();
  EXPECT_EQ(text_of(b), U"a");
}

TEST(BufferReadOnly, EditsAreRefusedSilentlyButSetTextWorks) {
  const std::vector<std::pair<const char*, std::function<void(Buffer&)>>> edits = {
      {"insert", [](Buffer& b) { b.insert_text(U"x"); }},
      {"delete before", [](Buffer& b) { b.delete_before_cursor(2); }},
      {"delete after", [](Buffer& b) { b.delete_after_cursor(2); }},
      {"newline", [](Buffer& b) { b.newline(); }},
      {"replace", [](Buffer& b) { b.replace(0, 2, U"zz"); }},
      {"cut", [](Buffer& b) {
         // The refusal shows in the return value as well: a cut on a read-only buffer hands back
         // an empty string.
         b.set_selection(Selection{0});
         EXPECT_EQ(b.cut_selection(), U"");
       }},
      {"undo", [](Buffer& b) { b.undo(); }},
      {"redo", [](Buffer& b) { b.redo(); }},
  };
  for (const auto& [name, edit] : edits) {
    Buffer b(Text("abcd"));
    b.save_to_undo_stack();
    b.set_cursor_position(2);
    b.insert_text(U"!");
    // Leaves "ab!cd" on the redo side, so the redo case has something it would bring back if it
    // were not refused.
    b.undo();
    b.set_read_only(true);
    const std::u32string before = text_of(b);
    // The version counts text changes, so comparing it also exposes an edit that was applied but
    // left equal text.
    const auto version = b.version();
    edit(b);
    EXPECT_EQ(text_of(b), before) << name;
    EXPECT_EQ(b.version(), version) << name;
  }
  // Read-only from construction here, unlike the loop, which switches it on later. set_text()
  // still replaces the content and places the cursor at its second argument.
  Buffer b(Text("abc"), true);
  b.set_text(Text("new"), 1);
  EXPECT_EQ(text_of(b), U"new");
  EXPECT_EQ(b.cursor_position(), 1u);
}

TEST(BufferEvents, TextChangedFiresOnEveryChangeAndOnlyThen) {
  Buffer b(Text("abc"));
  int changes = 0;
  int moves = 0;
  // The handlers count separately, because one call can cause a change, a move, both or neither.
  // Setting the text to "other" gives no cursor and leaves it at 3, so it adds a change but no
  // move. The undo returns to the single saved point, "abc" with the cursor at 0, and adds one of
  // each.
  b.on_text_changed([&](Buffer&) { ++changes; });
  b.on_cursor_moved([&](Buffer&) { ++moves; });
  b.save_to_undo_stack();
  b.insert_text(U"x");           // 1 change, cursor 0 -> 1
  b.set_cursor_position(3);      // a move only
  b.set_text(Text("xabc"));      // same content: no change
  b.set_text(Text("other"));     // 2
  b.undo();                      // 3
  b.delete_before_cursor(0);     // deletes nothing: no change
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(b.version(), 3u);
  EXPECT_EQ(moves, 3);           // insert, set_cursor_position, undo (back to 0)
}

TEST(BufferEdits, DeletingReturnsTheRemovedTextAndClamps) {
  Buffer b(Text("h\u00e9llo"));
  b.set_cursor_position(2);
  EXPECT_EQ(b.delete_before_cursor(5), U"h\u00e9");
  EXPECT_EQ(b.cursor_position(), 0u);
  EXPECT_EQ(b.delete_after_cursor(2), U"ll");
  EXPECT_EQ(b.delete_after_cursor(9), U"o");
  EXPECT_EQ(text_of(b), U"");
  // With false as the second argument the text goes in to the right of the cursor, which stays at
  // 0.
  b.insert_text(U"ab", false);
  EXPECT_EQ(b.cursor_position(), 0u);
  b.set_cursor_position(99);
  EXPECT_EQ(b.cursor_position(), 2u);
}

TEST(BufferEdits, NewlineCopiesTheIndentationBeforeTheCursor) {
  struct Case {
    std::u32string text;
    Index cursor;
    bool copy_margin;
    std::u32string expected;
  };
  const std::vector<Case> cases = {
      {U"  \tfoo", 6, true, U"  \tfoo\n  \t"},
      {U"  \tfoo", 6, false, U"  \tfoo\n"},
      {U"    foo", 2, true, U"  \n    foo"},  // only the indentation left of the cursor
      {U"a\n   ", 5, true, U"a\n   \n   "},
  };
  for (const auto& c : cases) {
    Buffer b(Text::from_u32(c.text));
    b.set_cursor_position(c.cursor);
    b.newline(c.copy_margin);
    EXPECT_EQ(text_of(b), c.expected) << to_utf8(c.text);
    // The characters right of the cursor are untouched, so their count fixes the cursor's place
    // from the end. For "    foo" at 2, five characters follow; the result has 10, giving 10 - 5 =
    // 5: two spaces, the line break and the two copied spaces.
    EXPECT_EQ(b.cursor_position(), c.expected.size() - (c.text.size() - c.cursor)) << to_utf8(c.text);
  }
}

TEST(BufferEdits, ReplaceKeepsTheCursorOnTheSameText) {
  struct Case {
    Index cursor;
    Index expected;
  };
  // "one two three": replacing "two" (4..7) by "2".
  for (const auto& c : std::vector<Case>{{0, 0}, {4, 4}, {5, 5}, {7, 5}, {10, 8}}) {
    // The replacement is two characters shorter, so cursors from 7 on move back by 2: 7 becomes 5
    // and 10 becomes 8. Cursors up to 4 stay, and 5, inside the replaced word, lands at 5, the end
    // of "2".
    Buffer b(Text("one two three"));
    b.set_cursor_position(c.cursor);
    b.replace(4, 7, U"2");
    EXPECT_EQ(text_of(b), U"one 2 three");
    EXPECT_EQ(b.cursor_position(), c.expected) << "cursor " << c.cursor;
  }
}

TEST(BufferSelection, CopyKeepsItAndCutRemovesIt) {
  Buffer b(Text("hello world"));
  b.set_cursor_position(6);
  // The anchor is fixed at 6 and the other end is the cursor, so moving the cursor reshapes the
  // selection: 6..11 is "world", and after the move to 0 it is 0..6, "hello ".
  b.start_selection();
  b.set_cursor_position(11);
  EXPECT_EQ(b.copy_selection(), U"world");
  EXPECT_EQ(b.copy_selection(), U"world");
  ASSERT_TRUE(b.selection().has_value());
  b.set_cursor_position(0);  // anchor after the cursor works the same
  EXPECT_EQ(b.cut_selection(), U"hello ");
  EXPECT_EQ(text_of(b), U"world");
  EXPECT_EQ(b.cursor_position(), 0u);
  EXPECT_FALSE(b.selection().has_value());
  // Copying without a selection yields an empty string and is no error.
  EXPECT_EQ(b.copy_selection(), U"");
}

TEST(BufferSelection, AnchorIsClampedWhenTheTextShrinks) {
  Buffer b(Text("abcdef"));
  // The anchor sits at the old end, 6. The new text has two characters, so it must come down to 2,
  // or the selected range would reach past the text.
  b.set_selection(Selection{6});
  b.set_text(Text("ab"), 0);
  EXPECT_EQ(b.selection()->anchor, 2u);
  EXPECT_EQ(b.copy_selection(), U"ab");
}

TEST(BufferMovement, VerticalMovesKeepThePreferredColumn) {
  Buffer b(Text("abcdef\nab\n\nabcdefgh"));
  // Column 5 is remembered from here. The rows passed are 2, 0 and 8 characters long, so the
  // column shows as 2, then 0, then 5 again.
  b.set_cursor_position(5);
  b.cursor_down();
  EXPECT_EQ(b.document().translate_index_to_position(b.cursor_position()),
            (std::pair<std::size_t, std::size_t>{1, 2}));
  b.cursor_down();
  EXPECT_EQ(b.document().cursor_position_col(), 0u);
  b.cursor_down();
  EXPECT_EQ(b.document().cursor_position_col(), 5u);  // back to the remembered column
  b.cursor_down();                                     // last line: stays
  EXPECT_EQ(b.document().cursor_position_col(), 5u);
  // Ten rows up is more than there are, so the move stops in the first row and still uses the
  // remembered column.
  b.cursor_up(10);
  EXPECT_EQ(b.cursor_position(), 5u);
  b.cursor_up();  // first line: stays
  EXPECT_EQ(b.cursor_position(), 5u);

  b.cursor_down();                   // column 2 of "ab", remembering 5
  b.set_cursor_position(b.cursor_position() - 1);  // any other move forgets it
  // The plain move left the cursor at column 1 of "ab", which becomes the new target. The empty
  // row in between does not reduce it to 0.
  b.cursor_down(2);
  EXPECT_EQ(b.document().cursor_position_col(), 1u);
}

// start is relative to the cursor and negative: -2 means the entry replaces the two characters
// before it.
std::vector<Completion> words(std::initializer_list<const char32_t*> list, int start) {
  std::vector<Completion> out;
  for (const char32_t* w : list) out.push_back(Completion{w, start, {}});
  return out;
}

TEST(BufferCompletion, NextAndPreviousApplyEntriesAndWrapThroughNone) {
  Buffer b(Text("x fo y"));
  b.set_cursor_position(4);
  // Opens the list without choosing an entry, so the text stays as typed until the first move.
  b.set_completions(words({U"foo", U"foobar"}, -2));
  ASSERT_TRUE(b.complete_state().has_value());
  EXPECT_FALSE(b.complete_state()->complete_index.has_value());
  EXPECT_EQ(text_of(b), U"x fo y");

  struct Step {
    void (Buffer::*move)();
    std::optional<std::size_t> index;
    std::u32string text;
    Index cursor;
  };
  // The cycle has three stops: none, 0 and 1. An entry is applied to the text as it was when the
  // list opened, not to the previous entry's result, so "foobar" replaces "fo" and not the tail of
  // "foo". The cursor lands after the entry: 2 + 6 = 8.
  const std::vector<Step> steps = {
      {&Buffer::complete_next, 0, U"x foo y", 5},
      {&Buffer::complete_next, 1, U"x foobar y", 8},
      {&Buffer::complete_next, std::nullopt, U"x fo y", 4},
      {&Buffer::complete_next, 0, U"x foo y", 5},
      {&Buffer::complete_previous, std::nullopt, U"x fo y", 4},
      {&Buffer::complete_previous, 1, U"x foobar y", 8},
  };
  for (std::size_t k = 0; k < steps.size(); ++k) {
    (b.*steps[k].move)();
    ASSERT_TRUE(b.complete_state().has_value()) << "step " << k;
    EXPECT_EQ(b.complete_state()->complete_index, steps[k].index) << "step " << k;
    EXPECT_EQ(text_of(b), steps[k].text) << "step " << k;
    EXPECT_EQ(b.cursor_position(), steps[k].cursor) << "step " << k;
  }
}

TEST(BufferCompletion, CancelRestoresAndCloseKeeps) {
  Buffer b(Text("fo"));
  b.set_cursor_position(2);
  b.set_completions(words({U"foo"}, -2));
  b.complete_next();
  // Cancel puts back the text and cursor from before the list opened. The second half needs that,
  // since its -2 again counts from cursor 2. Closing differs in leaving the applied "foo" in
  // place.
  b.cancel_completion();
  EXPECT_EQ(text_of(b), U"fo");
  EXPECT_EQ(b.cursor_position(), 2u);
  EXPECT_FALSE(b.complete_state().has_value());

  b.set_completions(words({U"foo"}, -2));
  b.complete_next();
  b.close_completion();
  EXPECT_EQ(text_of(b), U"foo");
  EXPECT_FALSE(b.complete_state().has_value());
}

TEST(BufferCompletion, OtherChangesEndIt) {
  const std::vector<std::pair<const char*, std::function<void(Buffer&)>>> changes = {
      {"typing", [](Buffer& b) { b.insert_text(U"o"); }},
      {"cursor move", [](Buffer& b) { b.set_cursor_position(0); }},
      {"vertical move", [](Buffer& b) { b.cursor_up(); }},
      {"set_text", [](Buffer& b) { b.set_text(Text("other")); }},
  };
  for (const auto& [name, change] : changes) {
    // Two rows, with the cursor in the second, give cursor_up() somewhere to go. complete_next()
    // runs first so that an applied entry, not just an open list, is what the change interrupts.
    Buffer b(Text("a\nfo"));
    b.set_cursor_position(4);
    b.set_completions(words({U"foo"}, -2));
    b.complete_next();
    change(b);
    EXPECT_FALSE(b.complete_state().has_value()) << name;
  }
  Buffer b(Text("fo"));
  b.set_completions({});
  EXPECT_FALSE(b.complete_state().has_value());  // an empty list opens nothing
}

}  // namespace
}  // namespace tui

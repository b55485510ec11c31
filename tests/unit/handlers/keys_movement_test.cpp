/*
 * Runs the cursor, selection, line-moving and case commands and compares the text they leave
 * behind. Texts carry marks: | is the cursor and ^ the other end of the selection, so a^b|c has b
 * selected with the cursor on its right. The tables pair a text before a command with the text
 * expected after it. The commands take no buffer as an argument but find it through the focus, so
 * each test sets up a screen before it calls one.
 */
#include "handlers/keys_movement.h"

#include <gtest/gtest.h>

#include "editing_case.h"

namespace plok {
namespace {

using testing::check_cases;
using testing::FakeScreen;
using testing::render_marked;
using Focus = FakeScreen::Focus;

TEST(HandleArrow, CollapsesASelectionToTheEdgeOfTheMove) {
  // With a selection, Left goes to its left edge and not one step from the cursor: in a^bc|d the
  // cursor goes from 3 to 1. An empty selection in mid-text is dropped without a step, but at the
  // text's end the cursor still moves, from 3 to 2.
  check_cases({{"a|bc^d", "a|bcd"}, {"a^bc|d", "a|bcd"}, {"ab^|c", "ab|c"}, {"abc^|", "ab|c"}, {"ab\n|c", "ab|\nc"}},
              [] { handle_arrow(Direction::Left); });
  // Mirror image of Left: an empty selection at the very start still steps, from 0 to 1.
  check_cases({{"a|bc^d", "abc|d"}, {"a^bc|d", "abc|d"}, {"ab^|c", "ab|c"}, {"^|abc", "a|bc"}, {"ab|\nc", "ab\n|c"}},
              [] { handle_arrow(Direction::Right); });
  // Up and Down drop the selection and move one line from the cursor.
  check_cases({{"a^b|c\ndef", "abc\nde|f"}, {"abc\nd|e^f", "abc\nd|ef"}}, [] { handle_arrow(Direction::Down); });
  // The cursor keeps its column, here 1, and stays put on the first line.
  check_cases({{"abc\nd|e^f", "a|bc\ndef"}, {"a|bc", "a|bc"}}, [] { handle_arrow(Direction::Up); });
}

TEST(HandleArrow, UpAndDownWalkAnOpenCompletionPopup) {
  FakeScreen screen("f|");
  // The start of -1 makes a completion replace the one character before the cursor, so f becomes
  // foo and not ffoo.
  screen.main.set_completions({tui::Completion{U"foo", -1, U""}, tui::Completion{U"far", -1, U""}});
  handle_arrow(Direction::Down);
  EXPECT_EQ(render_marked(screen.main), "foo|");
  handle_arrow(Direction::Down);
  EXPECT_EQ(render_marked(screen.main), "far|");
  handle_arrow(Direction::Up);
  EXPECT_EQ(render_marked(screen.main), "foo|");
  ASSERT_TRUE(screen.main.complete_state());
  // The completed text stays; only the cursor steps back, from 3 to 2.
  handle_arrow(Direction::Left);  // moving the cursor closes the popup
  EXPECT_EQ(render_marked(screen.main), "fo|o");
  EXPECT_FALSE(screen.main.complete_state());
}

TEST(HandleArrow, MovesInWhateverBufferHasTheFocus) {
  FakeScreen screen("m|ain");
  FakeScreen::load(screen.find, "fi|nd");
  // The focus alone picks the buffer, so the main text must keep its cursor.
  screen.focus = Focus::FindField;
  handle_arrow(Direction::Right);
  EXPECT_EQ(render_marked(screen.find), "fin|d");
  EXPECT_EQ(render_marked(screen.main), "m|ain");
}

TEST(SelectionCommands, ShiftArrowsSelectAllHomeAndEnd) {
  // With nothing to the right, no empty selection is left behind.
  check_cases({{"a|bc", "a^b|c"}, {"|", "|"}}, [] { handle_shift_arrow(Direction::Right); });
  check_cases({{"ab|c", "^abc|"}, {"|", "|"}}, [] { handle_select_all(); });
  // Home goes to column 0, not to the first character after the indentation.
  check_cases({{"  a^b|c\nd", "|  abc\nd"}}, [] { handle_home(); });
  check_cases({{"  a^b|c\nd", "  abc|\nd"}}, [] { handle_end(); });
  check_cases({{"a\nb^|c", "|a\nbc"}}, [] { handle_control_home(); });
  check_cases({{"a^|\nbc", "a\nbc|"}}, [] { handle_control_end(); });

  // With the menu focused these commands must leave the main text alone; select-all then works in
  // the find field.
  FakeScreen screen("a|bc");
  screen.focus = Focus::Menu;
  handle_shift_arrow(Direction::Right);
  handle_select_all();
  handle_control_end();
  EXPECT_EQ(render_marked(screen.main), "a|bc");
  FakeScreen::load(screen.find, "fi|nd");
  screen.focus = Focus::FindField;
  handle_select_all();
  EXPECT_EQ(render_marked(screen.find), "^find|");
}

TEST(SelectionCommands, SelectRestOfLine) {
  // The cursor goes to the start of the selection's first line and the anchor to its far end. The
  // last two cases differ only in which end held the cursor and give the same result: cursor 2,
  // anchor 8.
  check_cases(
      {
          {"ab|c", "|ab^c"},
          {"ab\n|c", "ab\n|c"},                     // already at column 0
          {"x\nab^c\nde|f", "x\n|abc\nde^f"},       // from its first line's start to its far end
          {"x\nab|c\nde^f", "x\n|abc\nde^f"},
      },
      [] { handle_select_rest_of_line(Direction::Left); });
  // Here the anchor takes the selection's near end and the cursor the end of its last line: in the
  // third case anchor 1 and cursor 5, whichever end the cursor was on.
  check_cases(
      {
          {"a|bc", "a^bc|"},
          {"abc|\nd", "abc|\nd"},                   // already at the end
          {"a|b\nc^d\ne", "a^b\ncd|\ne"},
          {"a^b\nc|d\ne", "a^b\ncd|\ne"},
      },
      [] { handle_select_rest_of_line(Direction::Right); });
}

TEST(HandleControlArrow, JumpsOverRunsOfOneClass) {
  // A line break joins the blanks after it in one run, so from the end of ab the cursor lands on
  // cd in a single jump.
  check_cases(
      {
          {"|foo bar", "foo| bar"},
          {"foo| (bar", "foo (|bar"},  // blank and parenthesis are one run
          {"|café au", "café| au"},
          {"ab|\n  cd", "ab\n  |cd"},
          {"ab|", "ab|"},
          {"^ab| cd", "^ab |cd"},      // extends a selection
      },
      [] { handle_control_arrow(Direction::Right); });
  // Going left stops at a run's start: from the end of bar to its b, then over both blanks at
  // once.
  check_cases({{" |x", "| x"}, {"foo bar|", "foo |bar"}, {"foo  |bar", "foo|  bar"}, {"|a", "|a"}},
              [] { handle_control_arrow(Direction::Left); });
}

TEST(HandleControlArrow, MovesLinesUpAndDown) {
  check_cases(
      {
          {"a|b\nc", "a|b\nc"},                                          // first line
          {"a\nb|c\nd", "b|c\na\nd"},
          {"0\n1\n^22\n33\n4|4\n5", "0\n^22\n33\n4|4\n1\n5"},          // keeps the block selected
          {"0\n1\n4|4\n33\n^22\n5", "0\n4|4\n33\n^22\n1\n5"},
      },
      [] { handle_control_arrow(Direction::Up); });
  check_cases(
      {
          {"a\nb|", "a\nb|"},                                            // last line
          {"a\nb|\n", "a\n\nb|"},                                        // swaps with the empty last line
          {"^a\nb|\nc", "c\n^a\nb|"},
          {"x|y\n", "\nx|y"},
      },
      [] { handle_control_arrow(Direction::Down); });
}

TEST(HandleSelectWordUnderCursor, SelectsTheWordTouchingTheCursor) {
  // A word counts when the cursor is inside it or at either edge; between a blank and the text's
  // end nothing is selected.
  check_cases(
      {
          {"fo|o bar", "^foo| bar"},
          {"foo| bar", "^foo| bar"},
          {"foo |", "foo |"},
          {"x |foo y", "x ^foo| y"},
          {"x |foo^ y", "x |foo^ y"},  // a selection that ends where the word starts stays
          {"ü|ber", "^über|"},
          {"a\n|", "a\n|"},
      },
      [] { handle_select_word_under_cursor(); });
}

TEST(HandleToggleCase, UpperUnlessAlreadyUpper) {
  // Without a selection the word at the cursor is taken first. The result stays selected, so a
  // second press works on the same text and turns MIXED into mixed. Digits have no case and are
  // merely selected, and a selection made backwards keeps its direction.
  check_cases(
      {
          {"a mIx|ed b", "a ^MIXED| b"},
          {"a ^MIXED| b", "a ^mixed| b"},
          {"12|3", "^123|"},
          {"|ab^c", "|AB^c"},
          {"a |. b", "a |. b"},
          {"éa|", "^ÉA|"},
      },
      [] { handle_toggle_case(); });
}

TEST(MovementCommands, ReadOnlyTextStillMovesButNeverChanges) {
  FakeScreen screen("a\nb|c\nd");
  screen.main.set_read_only(true);
  handle_control_arrow(Direction::Up);
  handle_toggle_case();
  // The line did not move up, and the case command got as far as selecting the word without
  // changing it.
  EXPECT_EQ(render_marked(screen.main), "a\n^bc|\nd");
  handle_arrow(Direction::Down);
  // Column 2 does not exist in the one-letter last line, so the cursor stops at its end, column 1.
  EXPECT_EQ(render_marked(screen.main), "a\nbc\nd|");
}

}  // namespace
}  // namespace plok

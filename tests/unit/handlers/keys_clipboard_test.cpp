/*
 * Runs copy, cut and paste on a fake screen and compares both the marked text and the clipboard
 * with what is expected. With a selection the commands work on it; without one, copy and cut take
 * the whole line of the cursor. The focus decides which buffer is used, and with the focus in the
 * menu nothing happens.
 */
#include "handlers/keys_clipboard.h"

#include <gtest/gtest.h>

#include "editing_case.h"

namespace plok {
namespace {

using testing::FakeScreen;
using testing::render_marked;
using Focus = FakeScreen::Focus;

// `before` and `after` use the "|" and "^" markers of parse_marked.
struct ClipboardCase {
  const char* before;
  const char* after;
  const char32_t* clipboard;  // what the clipboard holds afterwards; it starts as "old"
};

void check(std::initializer_list<ClipboardCase> cases, void (*command)(), bool read_only = false) {
  for (const auto& c : cases) {
    FakeScreen screen(c.before);
    screen.clipboard = U"old";
    // Set after the constructor has loaded the text, so that only the command meets a read-only
    // buffer.
    screen.main.set_read_only(read_only);
    command();
    EXPECT_EQ(render_marked(screen.main), c.after) << testing::describe(c.before);
    EXPECT_EQ(tui::to_utf8(screen.clipboard), tui::to_utf8(c.clipboard)) << testing::describe(c.before);
  }
}

TEST(HandleCopy, CopiesTheSelectionOrTheWholeLine) {
  check(
      {
          {"a^bc|d", "a^bc|d", U"bc"},               // the selection stays
          {"a\nb|c\nd", "a\n^bc\n|d", U"bc\n"},     // the line stays selected
          {"a\nb|c", "a\n^bc\n|", U"bc\n"},         // the last line gets its line break
          {"a\n|\nb", "a\n|\nb", U"old"},           // an empty line: nothing
          {"|", "|", U"old"},
      },
      [] { handle_copy(); });
}

TEST(HandleCut, CutsTheSelectionOrTheWholeLine) {
  check(
      {
          {"a^bc|d", "a|d", U"bc"},
          {"a\nb|c\nd", "a\n|d", U"bc\n"},
          {"a\nb|c", "a\n|", U"bc"},                // the last line has no line break to take
          {"a\n|\nb", "a\n|b", U"\n"},              // an empty line goes, as a line break
          {"a\n|", "a\n|", U"\n"},
          {"|", "|", U"old"},
      },
      [] { handle_cut(); });
}

TEST(HandlePaste, InsertsTheClipboardOrThePastedText) {
  check({{"a|b", "aold|b", U"old"}, {"a^bc|d", "aold|d", U"old"}}, [] { handle_paste(); });
  // Text passed as an argument is inserted instead of the clipboard, which keeps "old". The line
  // breaks \r\n, \r and \n all become \n.
  check({{"a^x|b", "a1\n2\n3\n|b", U"old"}}, [] { handle_paste(U"1\r\n2\r3\n"); });
}

TEST(ClipboardCommands, WorkInToolbarFieldsButNotInTheMenu) {
  FakeScreen screen("m|ain");
  FakeScreen::load(screen.find, "fi|nd");
  screen.focus = Focus::FindField;
  handle_cut();
  EXPECT_EQ(render_marked(screen.find), "|");
  EXPECT_EQ(screen.clipboard, U"find");
  // Pasting leaves the clipboard as it was, so the second paste inserts the same word again.
  handle_paste();
  handle_paste();
  EXPECT_EQ(render_marked(screen.find), "findfind|");

  screen.focus = Focus::Menu;
  screen.clipboard = U"x";
  handle_copy();
  handle_cut();
  handle_paste();
  EXPECT_EQ(screen.clipboard, U"x");
  EXPECT_EQ(render_marked(screen.main), "m|ain");
}

TEST(ClipboardCommands, ReadOnlyTextOnlyCopies) {
  // On the last line a copy would otherwise add the missing line break to the text. Read-only text
  // stays unchanged: the line is selected and the clipboard keeps "old".
  check({{"a\nb|c\nd", "a\n^bc\n|d", U"bc\n"}, {"a\nb|c", "a\n^bc|", U"old"}}, [] { handle_copy(); }, true);
  check({{"a^bc|d", "a^bc|d", U"old"}, {"a\nb|c\nd", "a\n^bc\n|d", U"old"}}, [] { handle_cut(); }, true);
  check({{"a|b", "a|b", U"old"}}, [] { handle_paste(); }, true);
}

}  // namespace
}  // namespace plok

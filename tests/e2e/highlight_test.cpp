// Highlighting in the editor as a user sees it: comment colour, TODO marks and visible blanks.
#include <gtest/gtest.h>

#include <string>

#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

constexpr TermSize SIZE{24, 80};
// Nearest palette entries: #999 -> 246, #444 -> 238, #EE0 -> 226, #777 -> 243.
const Color COMMENT_GRAY = Color::indexed(246);
const Color TODO_TEXT = Color::indexed(238);
const Color TODO_BACKGROUND = Color::indexed(226);
const Color BLANK_DOTS = Color::indexed(243);

TEST(Highlighting, CommentColourTodoMarkAndBlankDots) {
  Sandbox sandbox;
  sandbox.write_file("main.c", "int x;\n// a TODO here\nint  y;\n");
  PtySession session(sandbox.plok({"main.c"}), SIZE);
  ASSERT_TRUE(session.wait_for_text("a TODO here")) << session.report();
  ASSERT_TRUE(session.wait_for([](const VirtualScreen& s) {
    const auto row = s.row_containing("a TODO here");
    return row && s.cell_at(*row, *s.column_of(*row, "T")).bg == TODO_BACKGROUND;
  })) << session.report();
  const VirtualScreen& screen = session.screen();

  const int comment_row = *screen.row_containing("a TODO here");
  const int comment_col = *screen.column_of(comment_row, "//");
  EXPECT_EQ(screen.cell_at(comment_row, comment_col).fg, COMMENT_GRAY);
  EXPECT_EQ(screen.cell_at(comment_row, comment_col + 3).fg, COMMENT_GRAY);  // "a"
  const int todo_col = *screen.column_of(comment_row, "TODO");
  for (int col = todo_col; col < todo_col + 4; ++col) {
    EXPECT_EQ(screen.cell_at(comment_row, col).fg, TODO_TEXT) << "column " << col;
    EXPECT_EQ(screen.cell_at(comment_row, col).bg, TODO_BACKGROUND) << "column " << col;
  }
  EXPECT_NE(screen.cell_at(comment_row, todo_col + 5).bg, TODO_BACKGROUND);  // "here"

  const auto blank_row = screen.row_containing("int··y;");
  ASSERT_TRUE(blank_row) << screen.dump();
  const int dots = *screen.column_of(*blank_row, "··");
  EXPECT_EQ(screen.cell_at(*blank_row, dots).fg, BLANK_DOTS);
  EXPECT_EQ(screen.cell_at(*blank_row, dots + 1).fg, BLANK_DOTS);
}

TEST(Highlighting, BlanksAreFullStopsWhereTheEncodingHasNoMiddleDot) {
  Sandbox sandbox;
  sandbox.write_file("notes.txt", "a  b\n");
  Command command = sandbox.plok({"notes.txt"});
  std::erase_if(command.env, [](const std::string& e) { return e.starts_with("LANG=") || e.starts_with("LC_ALL="); });
  command.env.push_back("LC_ALL=C");
  PtySession session(command, SIZE);
  EXPECT_TRUE(session.wait_for_text("a..b")) << session.report();
}

}  // namespace
}  // namespace e2e

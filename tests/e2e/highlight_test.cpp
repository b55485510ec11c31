// Highlighting in the editor as a user sees it: comment colour, TODO marks and visible blanks.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "captured_run.h"
#include "key_codes.h"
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

// A script whose language only its first line tells, with a string across nearly all of it:
// colours lexed from anywhere but the top are wrong at its end.
std::string script_with_long_string(const std::string& shebang) {
  std::string text = shebang + "\n";
  for (int line = 2; line <= 1300; ++line) {
    if (line == 10) {
      text += "doc = \"\"\"start\n";
    } else if (line == 1280) {
      text += "end\"\"\"\n";
    } else if (line > 10 && line < 1280) {
      text += "text " + std::to_string(line) + " inside\n";
    } else {
      text += "v" + std::to_string(line) + " = " + std::to_string(line) + "\n";
    }
  }
  return text;
}

// What print mode shows for `text` in a file of the same name, on a screen tall enough for it.
std::unique_ptr<VirtualScreen> printed(const std::string& name, const std::string& text) {
  Sandbox sandbox;
  sandbox.write_file(name, text);
  Command command = sandbox.plok({"--headless", "--print", name});
  command.env.push_back("CLICOLOR_FORCE=1");
  const CapturedRun run = run_captured(command);
  EXPECT_EQ(run.status, exited_with(0)) << run.err;
  auto screen = std::make_unique<VirtualScreen>(TermSize{1400, 100});
  std::string lines;
  for (const char c : run.out) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
  screen->feed(lines);
  return screen;
}

// The rows of the editor's text area whose colours differ from print mode's for the same line,
// found by the line number in front; empty when they all agree.
std::vector<std::string> colour_differences(const VirtualScreen& editor, const VirtualScreen& print) {
  std::vector<std::string> differences;
  int compared = 0;
  for (int row = 1; row + 1 < editor.size().rows; ++row) {
    const std::string shown = editor.text_at(row);
    const std::size_t digits = shown.find_first_not_of(' ');
    if (digits == std::string::npos || !std::isdigit(static_cast<unsigned char>(shown[digits]))) continue;
    const int line = std::stoi(shown.substr(digits));
    const std::string content = trim_right(print.text_at(line - 1));
    if (content.empty()) continue;
    const auto column = editor.column_of(row, content);
    if (!column) {
      differences.push_back("row " + std::to_string(row) + " does not show line " + std::to_string(line));
      continue;
    }
    for (int k = 0; k < static_cast<int>(content.size()); ++k) {
      if (content[k] != ' ' && editor.cell_at(row, *column + k).fg != print.cell_at(line - 1, k).fg) {
        differences.push_back("line " + std::to_string(line) + " at " + std::to_string(k + 1) + ": " +
                              describe(editor.cell_at(row, *column + k).fg) + " instead of " +
                              describe(print.cell_at(line - 1, k).fg));
        break;
      }
    }
    ++compared;
  }
  if (compared < 10) differences.push_back("only " + std::to_string(compared) + " rows compared");
  return differences;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}


// The language is found by the refresh loop after the view has gone far down: the colours there
// become those of lexing from the top.
TEST(Highlighting, ALateLanguageChangeEndsInTheExactColoursFarDown) {
  const std::string text = script_with_long_string("#!/usr/bin/env python3");
  const auto expected = printed("script", text);
  Sandbox sandbox;
  PtySession session(sandbox.plok({"script"}), SIZE);
  ASSERT_TRUE(session.wait_for_text(" Esc = Exit")) << session.report();
  std::string pasted;
  for (const char c : text) pasted += c == '\n' ? '\r' : c;
  session.type("\x1b[200~" + pasted + "\x1b[201~");
  ASSERT_TRUE(session.wait_for_text("v1300 = 1300")) << session.report();
  session.type(key_codes::CTRL_END);
  EXPECT_TRUE(session.wait_for([&](const VirtualScreen& s) { return colour_differences(s, *expected).empty(); }))
      << joined(colour_differences(session.screen(), *expected)) << session.report();
}

TEST(Highlighting, EditingTheShebangThenGoingToTheEndEndsInTheExactColours) {
  Sandbox sandbox;
  sandbox.write_file("script", script_with_long_string("#!/usr/bin/env perl"));
  const auto expected = printed("script", script_with_long_string("#!/usr/bin/env python3"));
  PtySession session(sandbox.plok({"script"}), SIZE);
  ASSERT_TRUE(session.wait_for_text("perl")) << session.report();
  session.type("\x1b[F\x7f\x7f\x7f\x7fpython3");  // End, four Backspaces
  ASSERT_TRUE(session.wait_for_text("#!/usr/bin/env python3")) << session.report();
  session.type(key_codes::CTRL_END);
  EXPECT_TRUE(session.wait_for([&](const VirtualScreen& s) { return colour_differences(s, *expected).empty(); }))
      << joined(colour_differences(session.screen(), *expected)) << session.report();
}

// The end of a long line inside a comment: the first frames may guess, but the colours become
// those of lexing the whole line, again after a letter typed at the line's start.
TEST(Highlighting, TheEndOfALongLineEndsInTheExactColours) {
  Sandbox sandbox;
  sandbox.write_file("long.c", "int a; /* " + std::string(400000, 'x') + " end */ int b;\n");
  PtySession session(sandbox.plok({"long.c"}), SIZE);
  ASSERT_TRUE(session.wait_for_text("int a;")) << session.report();
  const auto comment_end_is_gray = [](const VirtualScreen& s) {
    const auto row = s.row_containing("end */ int b;");
    const auto column = row ? s.column_of(*row, "end */") : std::nullopt;
    return column && s.cell_at(*row, *column).fg == COMMENT_GRAY && s.cell_at(*row, *column + 5).fg == COMMENT_GRAY;
  };
  session.type("\x1b[F");  // End
  EXPECT_TRUE(session.wait_for(comment_end_is_gray)) << session.report();
  session.type("\x1b[Hy");  // Home, a letter
  ASSERT_TRUE(session.wait_for_text("yint a;")) << session.report();
  session.type("\x1b[F");
  EXPECT_TRUE(session.wait_for(comment_end_is_gray)) << session.report();
}

}  // namespace
}  // namespace e2e

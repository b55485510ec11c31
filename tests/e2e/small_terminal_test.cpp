// Small terminals: every screen keeps its essential parts whole when the room runs short.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "key_codes.h"
#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

using namespace key_codes;

std::string last_row(const VirtualScreen& screen) { return trim_right(screen.text_at(screen.size().rows - 1)); }

TEST(SmallTerminal, BottomRowCutsTheKeyHintBeforeTheCursorPosition) {
  struct Case {
    int cols;
    bool select_all;
    std::string right_end;  // what the row must end with, whole
  };
  const Case cases[] = {
      {70, true, "(selected chars: 23, lines: 5)     5:1"},
      {40, false, "    1:1"},
      {24, true, ""},  // the right part alone is wider than the row: no key hint at all
  };
  for (const auto& c : cases) {
    Sandbox sandbox;
    sandbox.write_file("notes.txt", "alpha\nbeta\ngamma\ndelta\n");
    PtySession session(sandbox.plok({"notes.txt"}), {12, c.cols});
    ASSERT_TRUE(session.wait_for_text("delta")) << session.report();
    if (c.select_all) session.type(CTRL_A);
    const bool shown = session.wait_for([&](const VirtualScreen& s) {
      const std::string row = last_row(s);
      if (c.right_end.empty()) return row.find("selected") != std::string::npos && row.find("Esc") == std::string::npos;
      return row.ends_with(c.right_end) && row.starts_with(" Esc");
    });
    EXPECT_TRUE(shown) << c.cols << " columns\n" << session.report();
  }
}

TEST(SmallTerminal, ControlCharactersInTheFileNameStayOnTheTopRow) {
  Sandbox sandbox;
  PtySession session(sandbox.plok({"two\nlines.txt"}), {12, 60});
  ASSERT_TRUE(session.wait_for_text(" two^Jlines.txt")) << session.report();
  // The text area starts right below the status row, which takes one row, not two.
  const int status_row = *session.screen().row_containing(" two^Jlines.txt");
  EXPECT_EQ(trim_right(session.screen().text_at(status_row)), " two^Jlines.txt") << session.report();
  EXPECT_EQ(trim_right(session.screen().text_at(status_row + 1)), "1") << session.report();
}

// The text of `row` from `column` on, up to the end of its words (two blanks or the frame).
std::string words_from(const VirtualScreen& screen, int row, std::size_t column) {
  const std::string text = screen.text_at(row).substr(column);
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  return text.substr(0, std::min(text.find("  ", start), text.find("│", start)));
}

TEST(SmallTerminal, TheReadmeWrapsBetweenWords) {
  const std::string line = "    You can scroll through this document using the page up/page down keys or the mouse wheel.";
  for (const int cols : {80, 100}) {
    Sandbox sandbox;
    PtySession session(sandbox.plok({"notes.txt"}), {30, cols});
    ASSERT_TRUE(session.wait_for_text(" Esc = Exit")) << session.report();
    session.type(F12);
    ASSERT_TRUE(session.wait_for_text("you made it to the help page!")) << session.report();
    const VirtualScreen& screen = session.screen();
    const int first = *screen.row_containing("    You can scroll");
    const std::size_t column = screen.text_at(first).find("    You can scroll");
    // The line is wider than the dialog: its two rows, joined at the blank they were broken at.
    const std::string rows = words_from(screen, first, column) + " " + words_from(screen, first + 1, column);
    EXPECT_EQ(rows, line) << cols << " columns\n" << session.report();
  }
}

TEST(SmallTerminal, TheAboutBoxKeepsItsQuotationAndVersionWhole) {
  Sandbox sandbox;
  PtySession session(sandbox.plok({"notes.txt"}), {24, 80});
  ASSERT_TRUE(session.wait_for_text(" Esc = Exit")) << session.report();
  session.type(F7);
  ASSERT_TRUE(session.wait_for_text("Save             (Ctrl+S)")) << session.report();
  for (int i = 0; i < 3; ++i) session.type(RIGHT);
  ASSERT_TRUE(session.wait_for_text("Third-party-licenses")) << session.report();
  for (int i = 0; i < 5; ++i) session.type(DOWN);
  session.type("\r");
  for (const char* text : {"The more features an application", "provides, the harder will people",
                           "actually start using it.", "- An unknown Monkey (2019)",
                           "This is plok - a handy editor (version"}) {
    EXPECT_TRUE(session.wait_for_text(text)) << text << "\n" << session.report();
  }
}

}  // namespace
}  // namespace e2e

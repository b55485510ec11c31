// Small terminals: every screen keeps its essential parts whole when the room runs short.
#include <gtest/gtest.h>

#include <string>

#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

constexpr char kCtrlA = '\x01';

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
    if (c.select_all) session.type(std::string(1, kCtrlA));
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
  ASSERT_TRUE(session.wait_for([](const VirtualScreen& s) { return s.text_at(0).starts_with(" two^Jlines.txt"); }))
      << session.report();
  // The text area starts right below: its first line number stands on the second row.
  EXPECT_NE(session.screen().text_at(1).find('1'), std::string::npos) << session.report();
}

}  // namespace
}  // namespace e2e

// Characters whose width terminals count differently from the program: after scrolling, the
// screen must equal a fresh start, both in libvterm and in a terminal that counts them the other
// way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disputing_terminal.h"
#include "key_codes.h"
#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

constexpr TermSize SIZE{37, 100};

// 60 lines, every fifth one holding `special` between plain words.
std::string every_fifth_line(const std::string& special) {
  std::string text;
  for (int i = 1; i <= 60; ++i) {
    text += "line " + std::to_string(i) + " ";
    text += i % 5 == 0 ? special + " with some words after it\n" : "is plain text with some words\n";
  }
  return text;
}

bool cursor_shown_at(const VirtualScreen& s, const std::string& place) {
  return (s.text_at(s.size().rows - 1) + " ").find(" " + place + " ") != std::string::npos;
}

// Each row's text and then its colours, cell by cell. The second cell of a wide character is
// drawn in the colours of the first; libvterm keeps whatever the cell had before, so it is left out.
std::vector<std::string> rows_of(const VirtualScreen& s) {
  std::vector<std::string> rows;
  for (int row = 0; row < s.size().rows; ++row) {
    std::string colours;
    for (int col = 0; col < s.size().cols; ++col) {
      const Cell cell = s.cell_at(row, col);
      if (cell.width != 0) colours += " " + describe(cell.fg) + "/" + describe(cell.bg);
    }
    rows.push_back(s.text_at(row) + colours);
  }
  return rows;
}

std::vector<std::string> rows_of(const DisputingTerminal& t) {
  std::vector<std::string> rows;
  for (int row = 0; row < SIZE.rows; ++row) rows.push_back(t.text_at(row));
  return rows;
}

// The rows that differ, for failure messages.
std::string differences(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
  std::string out;
  for (std::size_t row = 0; row < expected.size() && row < actual.size(); ++row) {
    if (expected[row] == actual[row]) continue;
    std::size_t at = 0;
    while (at < expected[row].size() && at < actual[row].size() && expected[row][at] == actual[row][at]) ++at;
    at -= std::min<std::size_t>(at, 40);
    out += "row " + std::to_string(row) + " from byte " + std::to_string(at) + "\n  fresh: " + expected[row].substr(at, 160) +
           "\n  now:   " + actual[row].substr(at, 160) + "\n";
  }
  return out;
}

DisputingTerminal disputing_replay(const PtySession& session) {
  DisputingTerminal terminal(SIZE);
  terminal.feed(session.output());
  return terminal;
}

TEST(DisputedWidths, ScrollingAwayAndBackShowsWhatAFreshStartShows) {
  struct Case {
    const char* name;
    std::string special;
  } const cases[] = {
      {"Bengali vowel signs", "\u0995\u09BE\u099C \u0995\u09B0\u09BE"},
      {"Hangul conjoining jamo", "\u1100\u1161\u11A8 \u1112\u1161\u11AB"},
      {"emoji family joined", "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 and \U0001F1E9\U0001F1EA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    sandbox.write_file("mixed.txt", every_fifth_line(c.special));

    PtySession fresh(sandbox.plok({"mixed.txt"}), SIZE);
    ASSERT_TRUE(fresh.wait_for([](const VirtualScreen& s) { return cursor_shown_at(s, "1:1") && s.row_containing("line 30 "); }))
        << fresh.report();

    PtySession scrolled(sandbox.plok({"mixed.txt"}), SIZE);
    ASSERT_TRUE(scrolled.wait_for([](const VirtualScreen& s) { return cursor_shown_at(s, "1:1"); })) << scrolled.report();
    for (int i = 0; i < 45; ++i) scrolled.type(key_codes::DOWN);
    ASSERT_TRUE(scrolled.wait_for([](const VirtualScreen& s) { return cursor_shown_at(s, "46:1"); })) << scrolled.report();
    scrolled.type(key_codes::CTRL_HOME);
    const std::vector<std::string> expected = rows_of(fresh.screen());
    EXPECT_TRUE(scrolled.wait_for([&](const VirtualScreen& s) { return rows_of(s) == expected; }))
        << differences(expected, rows_of(scrolled.screen()));

    const DisputingTerminal fresh_disputed = disputing_replay(fresh);
    const DisputingTerminal scrolled_disputed = disputing_replay(scrolled);
    EXPECT_EQ(rows_of(scrolled_disputed), rows_of(fresh_disputed))
        << differences(rows_of(fresh_disputed), rows_of(scrolled_disputed));
    // The replay is a terminal at all: it shows the text where libvterm does.
    EXPECT_NE(fresh_disputed.dump().find("line 29 is plain text with some words"), std::string::npos)
        << fresh_disputed.dump();
  }
}

}  // namespace
}  // namespace e2e

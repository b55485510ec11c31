// Characters whose width terminals count differently from the program: after scrolling, the
// screen must equal a fresh start, both in libvterm and in a terminal that counts them the other
// way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disputing_terminal.h"
#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

constexpr TermSize kSize{37, 100};
constexpr const char* kDown = "\x1b[B";
constexpr const char* kCtrlHome = "\x1b[1;5H";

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

std::vector<std::string> rows_of(const VirtualScreen& s) {
  std::vector<std::string> rows;
  for (int row = 0; row < s.size().rows; ++row) rows.push_back(s.text_at(row));
  return rows;
}

std::vector<std::string> rows_of(const DisputingTerminal& t) {
  std::vector<std::string> rows;
  for (int row = 0; row < kSize.rows; ++row) rows.push_back(t.text_at(row));
  return rows;
}

DisputingTerminal disputing_replay(const PtySession& session) {
  DisputingTerminal terminal(kSize);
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

    PtySession fresh(sandbox.plok({"mixed.txt"}), kSize);
    ASSERT_TRUE(fresh.wait_for([](const VirtualScreen& s) { return cursor_shown_at(s, "1:1") && s.row_containing("line 30 "); }))
        << fresh.report();

    PtySession scrolled(sandbox.plok({"mixed.txt"}), kSize);
    ASSERT_TRUE(scrolled.wait_for([](const VirtualScreen& s) { return cursor_shown_at(s, "1:1"); })) << scrolled.report();
    for (int i = 0; i < 45; ++i) scrolled.type(kDown);
    ASSERT_TRUE(scrolled.wait_for([](const VirtualScreen& s) { return cursor_shown_at(s, "46:1"); })) << scrolled.report();
    scrolled.type(kCtrlHome);
    const std::vector<std::string> expected = rows_of(fresh.screen());
    EXPECT_TRUE(scrolled.wait_for([&](const VirtualScreen& s) { return rows_of(s) == expected; }))
        << "fresh:\n" << fresh.screen().dump() << "scrolled:\n" << scrolled.screen().dump();

    const DisputingTerminal fresh_disputed = disputing_replay(fresh);
    const DisputingTerminal scrolled_disputed = disputing_replay(scrolled);
    EXPECT_EQ(rows_of(scrolled_disputed), rows_of(fresh_disputed))
        << "fresh:\n" << fresh_disputed.dump() << "scrolled:\n" << scrolled_disputed.dump();
    // The replay is a terminal at all: it shows the text where libvterm does.
    EXPECT_NE(fresh_disputed.dump().find("line 29 is plain text with some words"), std::string::npos)
        << fresh_disputed.dump();
  }
}

}  // namespace
}  // namespace e2e

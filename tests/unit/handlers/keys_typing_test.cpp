#include "handlers/keys_typing.h"

#include <gtest/gtest.h>

#include "editing_case.h"

namespace plok {
namespace {

using testing::check_cases;
using testing::FakeScreen;
using testing::render_marked;
using Focus = FakeScreen::Focus;

TEST(HandleChar, PairsAndOverTypesBracketsAndQuotes) {
  struct Case {
    const char* before;
    const char32_t* typed;
    const char* after;
  };
  const Case cases[] = {
      {"foo|", U"(", "foo(|)"},          // at the end of a line
      {"foo(|)", U")", "foo()|"},        // over-types the closer
      {"|x", U"(", "(|x"},               // before a letter: alone
      {"|]", U"(", "(|)]"},              // before another bracket's closer: a pair
      {"|)", U"(", "(|)"},               // before its own closer: alone
      {"(|)", U"(", "((|))"},            // unless inside a pair
      {"|\n", U"[", "[|]\n"},            // a line break is whitespace
      {"a | b", U"\"", "a \"|\" b"},     // a quote between blanks
      {"|", U"'", "'|'"},                // into an empty text
      {"wo|rd", U"'", "wo'|rd"},         // inside a word: one quote
      {"\"|\"", U"\"", "\"\"|"},         // over-types the same quote
      {"|)", U"]", "]|)"},               // a different closer goes in
      {"x^ab| y", U"(", "x(|) y"},       // the pair replaces the selection
      {"a^bc|d", U"(", "a(|d"},          // decided on the text before the selection goes
      {"^ab|)", U")", "ab|)"},           // over-typing drops the selection at its end
      {"a^bc|d", U"é", "aé|d"},
      {"é|", U"ж", "éж|"},
  };
  for (const auto& c : cases) {
    FakeScreen screen(c.before);
    handle_char(c.typed);
    EXPECT_EQ(render_marked(screen.main), c.after) << testing::describe(c.before);
  }
}

TEST(HandleChar, ToolbarFieldsGetPlainTypingAndOtherFocusNothing) {
  FakeScreen screen("ma|in");
  FakeScreen::load(screen.find, "^fo|o");
  screen.focus = Focus::FindField;
  handle_char(U"(");
  EXPECT_EQ(render_marked(screen.find), "(|o");
  FakeScreen::load(screen.replace, "|");
  screen.focus = Focus::ReplaceField;
  handle_char(U"\"");
  EXPECT_EQ(render_marked(screen.replace), "\"|");
  for (const Focus elsewhere : {Focus::Menu, Focus::Dialog}) {
    screen.focus = elsewhere;
    handle_char(U"x");
  }
  EXPECT_EQ(render_marked(screen.main), "ma|in");
}

TEST(HandleEnter, IndentsTheNewLine) {
  check_cases(
      {
          {"    {|}", "    {\n        |\n    }"},  // between a pair: the closer goes one line down
          {"(|)", "(\n    |\n)"},
          {"\tfoo|", "\tfoo\n\t|"},                 // a tab indentation is copied as it is
          {"    wo|rd", "    wo\n    |rd"},
          {"    ab|  cd", "    ab\n    |  cd"},     // the blanks after the cursor stay
          {"  ab |", "  ab \n  |"},
          {"  x^y|z", "  x\n  |z"},                 // a selection goes first
          {"|", "\n|"},
          {"é|ü", "é\n|ü"},
      },
      [] { handle_enter(); });
}

TEST(HandleEnter, ClosesAnOpenCompletionPopupInsteadOfBreakingTheLine) {
  FakeScreen screen("f|");
  screen.main.set_completions({tui::Completion{U"foo", -1, U""}, tui::Completion{U"far", -1, U""}});
  screen.main.complete_next();
  handle_enter();
  EXPECT_EQ(render_marked(screen.main), "foo|");
  EXPECT_FALSE(screen.main.complete_state());
}

TEST(HandleJumpToNewLine, OpensAnIndentedLineBelow) {
  check_cases(
      {
          {"  a|b\nc", "  ab\n  |\nc"},
          {"|first\nsecond", "first\n|\nsecond"},
          {"   |", "   \n   |"},
          {"\tx|", "\tx\n|"},   // only blanks count
          {"a^b|c", "a\n|"},    // the selection's moving end goes to the line's end, then gives way
      },
      [] { handle_jump_to_new_line(); });
}

TEST(HandleBackspace, RemovesPairsAndIndentationSteps) {
  check_cases(
      {
          {"      |", "    |"},      // back to the previous multiple of four
          {"    |", "|"},
          {"\t  |", "\t|"},         // a line of whitespace only
          {"  a   |", "  a  |"},    // a line with text: one at a time
          {"(|)", "|"},
          {"(|]", "|]"},
          {"a^bc|d", "a|d"},
          {"ab\n|cd", "ab|cd"},
          {"a\n|", "a|"},
          {"|ab", "|ab"},
          {"é|", "|"},
      },
      [] { handle_backspace(); });
}

TEST(HandleBackspace, InAToolbarFieldDeletesTheSelectionOrOneCharacter) {
  FakeScreen screen("(|)");
  screen.focus = Focus::FindField;
  FakeScreen::load(screen.find, "a^bc|d");
  handle_backspace();
  EXPECT_EQ(render_marked(screen.find), "a|d");
  handle_backspace();
  EXPECT_EQ(render_marked(screen.find), "|d");
  EXPECT_EQ(render_marked(screen.main), "(|)");
}

TEST(HandleDelete, DeletesTheSelectionOrTheCharacterAfter) {
  check_cases({{"a|bc", "a|c"}, {"ab|", "ab|"}, {"a^bc|d", "a|d"}, {"(|)", "(|"}, {"a|\nb", "a|b"}},
              [] { handle_delete(); });
  FakeScreen screen("a|bc");
  screen.focus = Focus::Menu;
  handle_delete();
  EXPECT_EQ(render_marked(screen.main), "a|bc");
  screen.focus = Focus::ReplaceField;
  FakeScreen::load(screen.replace, "|xy");
  handle_delete();
  EXPECT_EQ(render_marked(screen.replace), "|y");
}

TEST(TypingCommands, ReadOnlyTextRefusesChangesButStillMovesTheCursor) {
  struct Case {
    const char* before;
    void (*command)();
    const char* after;
  };
  const Case cases[] = {
      {"a|b", [] { handle_char(U"x"); }, "a|b"},
      {"(|)", [] { handle_char(U")"); }, "()|"},  // over-typing is a move
      {"a^b|c", [] { handle_char(U"x"); }, "a^b|c"},
      {"a|b", [] { handle_enter(); }, "a|b"},
      {"(|)", [] { handle_backspace(); }, "(|)"},
      {"a|b", [] { handle_delete(); }, "a|b"},
      {"a|b\nc", [] { handle_jump_to_new_line(); }, "ab|\nc"},
  };
  for (const auto& c : cases) {
    FakeScreen screen(c.before);
    screen.main.set_read_only(true);
    c.command();
    EXPECT_EQ(render_marked(screen.main), c.after) << testing::describe(c.before);
  }
}

}  // namespace
}  // namespace plok

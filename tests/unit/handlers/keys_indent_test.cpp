#include "handlers/keys_comment.h"
#include "handlers/keys_indent.h"

#include <gtest/gtest.h>

#include "editing_case.h"
#include "globals.h"

namespace plok {
namespace {

using testing::check_cases;
using testing::FakeScreen;
using testing::render_marked;

TEST(HandleTab, InsertsFourBlanksOrIndentsTheSelectedLines) {
  check_cases(
      {
          {"ab|c", "ab    |c"},
          {"  |x", "      |x"},
          {"^a\n\nb|", "^    a\n    \n    b|"},   // empty lines too
          {"|a\nb^", "|    a\n    b^"},
          {"^a\n|b", "^    a\n    b|"},          // a row touched by the cursor at column 0 counts
          {"x^y|z", "^    xyz|"},
      },
      [] { handle_tab(); });
}

TEST(HandleBacktab, RemovesBlanksAroundTheCursor) {
  check_cases(
      {
          {"      |x", "    |x"},
          {"        |x", "    |x"},
          {"|   x", "|x"},          // none before, three after
          {"|      x", "|  x"},     // at most four after
          {"    ab|", "ab|"},       // the line's indentation, the cursor keeps its place
          {"     ab|", "    ab|"},
          {"\tab|", "\tab|"},
          {"ab|", "ab|"},
      },
      [] { handle_backtab(); });
}

TEST(HandleBacktab, UnindentsSelectedLinesByTheSameAmount) {
  check_cases(
      {
          {"^    a\n    b|", "^a\nb|"},
          {"^  a\n      b|", "^a\n    b|"},
          {"|  a\n\n      b^", "|a\n\n    b^"},   // empty lines do not count
          {"^\ta\n  b|", "^a\n b|"},            // a tab counts as one
          {"^\n\n|", "^\n\n|"},                  // only empty lines: nothing, and no failure
          {"x\n^  |\ny", "x\n|\ny"},             // nothing left to select
      },
      [] { handle_backtab(); });
}

TEST(HandleTab, IndentAndUnindentRoundTrip) {
  FakeScreen screen("^a\n  b\n|c");
  handle_tab();
  EXPECT_EQ(render_marked(screen.main), "^    a\n      b\n    c|");
  handle_backtab();
  EXPECT_EQ(render_marked(screen.main), "^a\n  b\nc|");
}

TEST(HandleTab, WalksAnOpenCompletionPopup) {
  FakeScreen screen("f|");
  screen.main.set_completions({tui::Completion{U"foo", -1, U""}, tui::Completion{U"far", -1, U""}});
  handle_tab();
  handle_tab();
  EXPECT_EQ(render_marked(screen.main), "far|");
  handle_backtab();
  EXPECT_EQ(render_marked(screen.main), "foo|");
}

// In the toolbars Tab walks the focus instead, which the toolbar tests check on a real screen.
TEST(HandleTab, DoesNothingInTheTextWhenTheFocusIsElsewhere) {
  FakeScreen screen("  |a");
  FakeScreen::load(screen.find, "|f");
  screen.focus = FakeScreen::Focus::Menu;
  handle_tab();
  handle_backtab();
  EXPECT_EQ(render_marked(screen.main), "  |a");
  EXPECT_EQ(render_marked(screen.find), "|f");
}

TEST(CommentMarkers, ChosenByTheLowerCasedPathsEnding) {
  const std::pair<const char*, CommentMarkers> cases[] = {
      {"Main.JAVA", {U"//", U""}},     {"src/x.cpp", {U"//", U""}},     {"a.php", {U"//", U""}},
      {"Jenkinsfile", {U"//", U""}},   {"ci/my.jenkinsfile", {U"//", U""}},
      {"index.html", {U"<!--", U"-->"}}, {"x.tex", {U"%", U""}},        {"x.SCSS", {U"/*", U"*/"}},
      {"q.sql", {U"/*", U"*/"}},       {"run.bat", {U"REM", U""}},      {"k.ahk", {U";", U""}},
      {"x.py", {U"#", U""}},           {"dir.c/notes", {U"#", U""}},    {"", {U"#", U""}},
  };
  for (const auto& [path, markers] : cases) EXPECT_EQ(get_comment_markers(path), markers) << path;
}

class HandleComment : public ::testing::Test {
 protected:
  void check(const char* path, std::initializer_list<testing::EditCase> cases) {
    globals.file_path = path;
    check_cases(cases, [] { handle_comment(); });
  }
  void TearDown() override { globals.file_path = saved_path_; }

 private:
  std::string saved_path_ = globals.file_path;
};

TEST_F(HandleComment, TogglesTheCursorLineAndStepsToTheNextLine) {
  check("Main.JAVA", {
                         {"    fo|o", "    // |foo"},  // on the last line the cursor stays after the marker
                         {"    // |foo", "    |foo"},
                         {"    // fo|o", "    fo|o"},  // a cursor after the marker keeps its place
                         {"//x|", "x|"},
                         {"a|b\ncd", "// ab\n|cd"},
                         {"|", "// |"},
                     });
  check("a.php", {{"x|", "// |x"}});
  check("page.html", {{"a|b", "<!-- |ab -->"}, {"<!-- |ab -->", "|ab"}, {"<!-- ab -->|\nx\ny", "ab\n|x\ny"}});
  check("s.css", {{"a|", "/* |a */"}, {"/* a */|", "a|"}});
}

TEST_F(HandleComment, TogglesEverySelectedLineTheSameWay) {
  check("notes", {
                     {"^a\n# b|", "# a\n# |# b"},       // mixed lines all get one more marker
                     {"^# a\n# b|", "a\nb|"},           // all commented: all lose one
                     {"^a\nb|\nc", "# a\n# b\n|c"},
                     {"^a\n\n  b|", "# a\n# \n# |  b"},  // an empty line pulls the indentation to 0
                 });
  check("x.c", {{"^    a\n      b|", "    // a\n    // |  b"}});
}

TEST_F(HandleComment, OnlyInTheTextAreaAndNeverInReadOnlyText) {
  globals.file_path = "x.py";
  FakeScreen screen("a|b");
  screen.focus = FakeScreen::Focus::FindField;
  handle_comment();
  EXPECT_EQ(render_marked(screen.main), "a|b");
  screen.focus = FakeScreen::Focus::TextField;
  screen.main.set_read_only(true);
  handle_comment();
  EXPECT_EQ(screen.main.text().to_utf8(), "ab");
}

}  // namespace
}  // namespace plok

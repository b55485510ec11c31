// The minimap column and the blame column, drawn from the published git state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "globals.h"
#include "margins/git_blame_margin.h"
#include "margins/git_minimap_margin.h"
#include "tui/widgets/text_area.h"
#include "util/git/git_helper.h"

namespace plok {
namespace {

// Feeds git state straight into the margins and compares what they draw, without running an
// application. The minimap part turns sets of line indices into row flags and then into styled
// cells. The blame part works from the per-line texts in the globals, with a text area whose
// content starts equal to the saved text. Drawn output alternates cells and line breaks, so screen
// row n is found at index 2n. The state lives in globals, so the tests clear what they set.
std::map<std::size_t, std::string> entries(std::initializer_list<std::size_t> lines) {
  std::map<std::size_t, std::string> status;
  for (const auto line : lines) status[line] = "<git-added>x</git-added> ";
  return status;
}

// Turns the flags into row numbers, so that a failed comparison prints which rows were lit and not
// a long list of booleans.
std::vector<int> active_rows(const std::vector<bool>& rows) {
  std::vector<int> active;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i]) active.push_back(static_cast<int>(i));
  }
  return active;
}

TEST(GitMinimap, RowsStandForLinesOneToOneOrScaled) {
  struct Case {
    const char* name;
    std::initializer_list<std::size_t> lines;
    std::size_t content_height;
    int window_height;
    std::vector<int> active;
  };
  // Lines and rows both count from 0. A text that fits maps line n to row n, so index 12 still
  // lights row 12 of 30 although the text has 10 lines, while 40 has no row and is dropped. With
  // 1000 lines in 50 rows a row stands for 20 lines: 19 gives row 0, 20 gives row 1, 999 gives row
  // 49, and 2000 would give row 100, which is dropped.
  const Case cases[] = {
      {"10 lines in 30 rows", {2, 7}, 10, 30, {2, 7}},
      {"1000 lines in 50 rows", {19, 20, 999}, 1000, 50, {0, 1, 49}},
      {"empty map", {}, 1000, 50, {}},
      {"stale index beyond a text that fits", {12, 40}, 10, 30, {12}},
      {"stale index beyond a scaled text", {999, 2000}, 1000, 50, {49}},
  };
  for (const auto& c : cases) {
    const auto rows = git_minimap_rows(entries(c.lines), c.content_height, c.window_height);
    // The window's height alone decides the length, even for an empty map or a text shorter than
    // the window.
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(c.window_height)) << c.name;
    EXPECT_EQ(active_rows(rows), c.active) << c.name;
  }
}

TEST(GitMinimap, DrawsOneStyledCellPerRow) {
  globals.git_status_by_line = entries({1});
  tui::WindowRenderInfo info;
  info.content_height = 3;
  info.window_height = 3;
  GitMinimapMargin margin;
  const auto out = margin.create_margin(info, 1, 3);
  // Cleared before the first assertion, because a failing ASSERT leaves the test at once and would
  // pass the entry on to later tests.
  globals.git_status_by_line.clear();
  ASSERT_EQ(out.size(), 5u);  // three cells, two line breaks
  EXPECT_EQ(out[0].style, "class:git-info-margin");
  EXPECT_EQ(out[2].style, "class:git-info-margin-active");
  EXPECT_EQ(out[2].text, U" ");
  EXPECT_EQ(out[4].style, "class:git-info-margin");
}

TEST(BlameStyle, HashColourWithAReadableForeground) {
  // The first six digits of the hash are the background. The noted brightness fits 0.299 red +
  // 0.587 green + 0.114 blue: for ffee00 that is 76.2 + 139.7 + 0, about 216. Black needs more
  // than 125, since 125 itself still gets white.
  EXPECT_EQ(blame_style("ffee00a 2023-11-14 A: s"), "bg:#ffee00 fg:#000000");  // about 216
  EXPECT_EQ(blame_style("1a2b3c4 2023-11-14 A: s"), "bg:#1a2b3c fg:#FFFFFF");  // about 40
  EXPECT_EQ(blame_style("7d7d7d0 2023-11-14 A: s"), "bg:#7d7d7d fg:#FFFFFF");  // exactly 125
  EXPECT_EQ(blame_style(std::string(GIT_UNCOMMITTED_TEXT)), "reverse");
  EXPECT_EQ(blame_style(""), "");
}

class GitBlameColumn : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text area is filled from this same text, so the document counts as unchanged until a
    // test edits it.
    globals.saved_text = tui::Text("one\ntwo\nthree\n");
    tui::TextAreaOptions options;
    options.text = globals.saved_text.to_u32();
    globals.text_field = std::make_shared<tui::TextArea>(std::move(options));
    globals.git_blame_active = true;
  }
  void TearDown() override {
    globals.git_blame_active = false;
    globals.git_blame_by_line.clear();
    globals.text_field.reset();
    globals.saved_text = tui::Text();
  }
  // The callback stands in for the terminal's width: 80 columns, which caps the blame column at
  // 40.
  GitBlameMargin margin{[] { return 80; }};
};

TEST_F(GitBlameColumn, WidthIsTheLongestTextUpToHalfTheTerminal) {
  globals.git_blame_by_line = {"ffee00a short"};
  EXPECT_EQ(margin.width(globals.text_field->document()), 13);
  globals.git_blame_by_line = {std::string(70, 'a'), "b"};
  EXPECT_EQ(margin.width(globals.text_field->document()), 40);
  globals.git_blame_active = false;
  EXPECT_EQ(margin.width(globals.text_field->document()), 0);
  EXPECT_TRUE(margin.create_margin({}, 0, 0).empty());
}

TEST_F(GitBlameColumn, WrappedRowsContinueAndRowsPastTheListStayBlank) {
  const std::string first = "1a2b3c4 2023-11-14 Ann: first";
  globals.git_blame_by_line = {first, std::string(GIT_UNCOMMITTED_TEXT)};
  const int width = margin.width(globals.text_field->document());
  tui::WindowRenderInfo info;
  // One entry per screen row. A repeated number is a continuation of the line above it.
  info.displayed_lines = {0, 0, 0, 1, 2};  // line 0 wraps over three rows; line 2 is beyond the list
  const auto out = margin.create_margin(info, width, 5);
  ASSERT_EQ(out.size(), 9u);
  const std::u32string blanks(static_cast<std::size_t>(width), U' ');
  EXPECT_EQ(out[0].style, "bg:#1a2b3c fg:#FFFFFF");
  EXPECT_EQ(out[0].text, tui::to_u32(first));
  EXPECT_EQ(out[2].style, "bg:#1a2b3c fg:#FFFFFF bold");
  // The blank and the arrow take the first two columns, so two fewer blanks follow and the row
  // keeps the full width.
  EXPECT_EQ(out[2].text, U" \u21b3" + blanks.substr(2));
  EXPECT_EQ(out[4].style, "bg:#1a2b3c fg:#FFFFFF bold");
  EXPECT_EQ(out[6].style, "reverse");
  EXPECT_EQ(out[8].style, "");
  EXPECT_EQ(out[8].text, blanks);
}

TEST_F(GitBlameColumn, UnsavedTextShowsTheSaveHintOnEveryRow) {
  // At 52 characters this entry is long enough for a column capped at 40 to hold the 33-character
  // hint whole.
  globals.git_blame_by_line = {"1a2b3c4 2023-11-14 Ann: first line of a long summary"};
  globals.text_field->buffer().insert_text(U"edit ");
  const int width = margin.width(globals.text_field->document());
  tui::WindowRenderInfo info;
  info.displayed_lines = {0, 1};
  const auto out = margin.create_margin(info, width, 2);
  ASSERT_EQ(out.size(), 3u);
  for (const auto index : {0, 2}) {
    EXPECT_EQ(out[index].style, "reverse");
    EXPECT_TRUE(out[index].text.starts_with(U"Save to refresh git blame info...")) << index;
  }
}

}  // namespace
}  // namespace plok

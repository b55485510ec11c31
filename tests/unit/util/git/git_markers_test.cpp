// Unified diff hunks against git's index copy turned into line markers, and the prefix drawn for
// each row of a (possibly wrapped) line.
#include <gtest/gtest.h>

#include "globals.h"
#include "util/git/git_markers.h"

namespace plok {
namespace {

const std::string ADDED(GIT_ADDED_MARKER);
const std::string MODIFIED(GIT_MODIFIED_MARKER);
const std::string DELETED(GIT_DELETED_MARKER);

struct DiffCase {
  const char* name;
  const char* diff;
  GitStatusByLine expected;
};

TEST(ParseDiff, HunksBecomeMarkers) {
  const DiffCase cases[] = {
      {"pure insertion 3,0 / 4,2", "@@ -3,0 +4,2 @@\n+a\n+b", {{3, ADDED}, {4, ADDED}}},
      {"two lines replaced by one", "@@ -5,2 +5 @@\n-x\n-y\n+z", {{4, MODIFIED}}},
      {"pure deletion 7,3 / 6,0", "@@ -7,3 +6,0 @@\n-a\n-b\n-c", {{5, DELETED}}},
      {"deletion of the first two lines", "@@ -1,2 +0,0 @@\n-a\n-b", {{0, DELETED}}},
      {"insertion at the top", "@@ -0,0 +1 @@\n+new", {{0, ADDED}}},
      {"a removal after the last addition marks the line after it",
       "@@ -2,2 +2 @@\n-a\n+b\n-c",
       {{1, MODIFIED}, {2, DELETED}}},
      {"several hunks, a note line and text before the first hunk",
       "1a2\n@@ -1 +1 @@\n-old\n+new\n\\ No newline at end of file\n@@ -9,0 +10,1 @@\n+x",
       {{0, MODIFIED}, {9, ADDED}}},
      {"a later hunk replaces an earlier marker", "@@ -3,0 +3 @@\n+a\n@@ -4,1 +3 @@\n-b\n+c", {{2, MODIFIED}}},
      {"no hunk", "Binary files a and b differ", {}},
      {"empty output", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_diff(c.diff), c.expected) << c.name;
}

TEST(LinePrefix, MarkersOnFirstAndContinuationRows) {
  const GitStatusByLine status{{0, DELETED}, {2, ADDED}, {3, MODIFIED}, {5, DELETED}};
  struct Row {
    std::size_t line;
    int wrap;
    std::string_view expected;
  };
  const Row rows[] = {
      {1, 0, "  "},                     // no entry
      {2, 0, GIT_ADDED_MARKER},         // added repeats on every row of its line
      {2, 2, GIT_ADDED_MARKER},
      {3, 1, GIT_MODIFIED_MARKER},
      {5, 0, GIT_DELETED_MARKER},       // quarter block on the first row
      {5, 1, GIT_DELETED_SOLID_MARKER}, // solid on continuation rows
      {0, 0, GIT_DELETED_SOLID_MARKER}, // removals at the top: solid on line 0
  };
  for (const auto& row : rows) {
    EXPECT_EQ(line_prefix_markup(status, row.line, row.wrap), row.expected) << row.line << "/" << row.wrap;
  }
}

TEST(LinePrefix, DrawsThePublishedMapInTheMarkerStyles) {
  globals.git_status_by_line = {{1, MODIFIED}};
  const tui::Fragments marked = get_line_prefix(1, 0);
  ASSERT_EQ(marked.size(), 2u);
  EXPECT_EQ(marked[0].style, "class:git-modified");
  EXPECT_EQ(marked[0].text, U"\u2588");
  EXPECT_EQ(marked[1].text, U" ");
  const tui::Fragments plain = get_line_prefix(0, 0);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].text, U"  ");
  globals.git_status_by_line.clear();
}

}  // namespace
}  // namespace plok

// Find matches painted by their processor in the main text area's chain.
#include <gtest/gtest.h>

#include "drawn_line.h"
#include "find_toolbar_fields.h"
#include "globals.h"
#include "processors/processor_chain.h"
#include "tui/widgets/checkbox.h"
#include "tui/widgets/text_area.h"

namespace plok {
namespace {

using testing::DrawnText;

// Sets the find toolbar's text and case option in the globals, draws a marked text through the
// main text area's processors and compares two masks per line. A match carries one of the two
// classes: the one holding the cursor is painted as current, the others as plain matches. The
// masks compare whole class names, so a current match leaves blanks in the plain mask.
constexpr std::string_view SEARCH = "class:search";
constexpr std::string_view CURRENT = "class:search.current";

struct PaintCase {
  std::string marked;  // "|" at the cursor
  std::size_t row;
  std::string find;
  bool match_case;
  // One mark per drawn character, counted after tabs are expanded, so a mask can be longer than
  // the source line.
  std::string search_mask, current_mask;
};

void PrintTo(const PaintCase& c, std::ostream* out) { *out << c.marked << " / " << c.find; }

class FindPaint : public ::testing::TestWithParam<PaintCase> {
 protected:
  FindToolbarFields find_fields_;
  void SetUp() override { globals.show_find_window = true; }
  void set_find(const std::string& find, bool match_case) {
    globals.find_toolbar_text_field->buffer().set_text(tui::Text(find));
    globals.find_toolbar_match_case_checkbox->set_checked(match_case);
  }
};

TEST_P(FindPaint, MarksEveryMatchAndTheOneHoldingTheCursor) {
  const PaintCase& c = GetParam();
  // Comes before the drawing, because DrawnText already creates its content in the constructor.
  set_find(c.find, c.match_case);
  const DrawnText text(c.marked, main_text_area_processors());
  const auto line = text.line(c.row);
  EXPECT_EQ(line.mask(SEARCH), c.search_mask) << line.utf8();
  EXPECT_EQ(line.mask(CURRENT), c.current_mask) << line.utf8();
}

// A match includes its start but not its end: in "ab xab" the second match covers 4 and 5, so a
// cursor at 5 is inside and one at 6 is not. Matches do not overlap: "aa" in "aaa" takes 0 and 1,
// and the single character left cannot match. A tab fills four columns here, which moves a match
// at 1 to column 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindPaint,
    ::testing::Values(PaintCase{"|ab xab", 0, "ab", false, "    ^^", "^^    "},
                      PaintCase{"ab x|ab", 0, "ab", false, "^^    ", "    ^^"},
                      PaintCase{"ab xa|b", 0, "ab", false, "^^    ", "    ^^"},
                      PaintCase{"ab xab|", 0, "ab", false, "^^  ^^", "      "},  // just after: not inside
                      PaintCase{"AB ab|", 0, "ab", false, "^^ ^^", "     "},
                      PaintCase{"AB ab|", 0, "ab", true, "   ^^", "     "},
                      PaintCase{"|aaa", 0, "aa", false, "   ", "^^ "},
                      PaintCase{"|one\ntwo", 1, "t", false, "^  ", "   "},
                      PaintCase{"\ta|b", 0, "ab", false, "      ", "    ^^"},  // the tab is expanded later
                      PaintCase{"|ab\nab", 0, "b\na", false, "  ", "  "},   // lines are searched one by one
                      PaintCase{"|ab", 0, "", false, "  ", "  "},
                      // A mark alone is painted with the character it joins, in whose cell it is drawn.
                      PaintCase{"|xe\u0301y", 0, "\u0301", false, " ^^ ", "    "},
                      PaintCase{"xe\u0301|\u0301y", 0, "\u0301\u0301", false, "     ", " ^^^ "}));

TEST_F(FindPaint, NothingWhileTheToolbarIsHidden) {
  // The search text would match, so only the hidden toolbar can keep the marks away.
  set_find("ab", false);
  globals.show_find_window = false;
  const DrawnText text("|ab", main_text_area_processors());
  EXPECT_EQ(text.line(0).mask(SEARCH), "  ");
  EXPECT_EQ(text.line(0).mask(CURRENT), "  ");
}

}  // namespace
}  // namespace plok

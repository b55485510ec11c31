// The find part of the status row, read from the main text area and the find toolbar's field
// and "Match Case" box.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "find_toolbar_fields.h"
#include "globals.h"
#include "tui/text/buffer.h"
#include "tui/widgets/checkbox.h"
#include "tui/widgets/text_area.h"
#include "util/editing/editing_primitives.h"
#include "util/editing/focus_access.h"

namespace plok {
namespace {

// Both buffer requests return the same object, so code that asks for the focused buffer and code
// that asks for the main one see the same text, cursor and selection.
class MainBufferOnly : public ScreenAccess {
 public:
  tui::Buffer& focused_buffer() override { return buffer; }
  tui::Buffer& main_buffer() override { return buffer; }
  bool is_text_field_focused() const override { return true; }
  bool is_find_toolbar_focused() const override { return false; }
  bool is_replace_toolbar_focused() const override { return false; }
  bool is_menu_focused() const override { return false; }
  void set_clipboard_text(std::u32string_view) override {}
  std::u32string clipboard_text() override { return {}; }

  tui::Buffer buffer;
};

struct InformationCase {
  std::string text;
  tui::Index cursor;
  std::string find;
  bool match_case;
  std::string information;
};

// gtest finds this overload through the argument's namespace and uses it when a case fails.
// match_case is not printed, so the two "B b B" cases with the cursor at 4 look alike here and
// differ in the expected text.
void PrintTo(const InformationCase& c, std::ostream* out) { *out << c.text << " / " << c.find << " @" << c.cursor; }

class FindInformation : public ::testing::TestWithParam<InformationCase> {
 protected:
  FindToolbarFields find_fields_;

  // Must stay declared before access_, which is built from it: members are built in this order and
  // destroyed in reverse, so the screen outlives the object that refers to it.
  MainBufferOnly screen_;
  ScopedScreenAccess access_{screen_};
};

TEST_P(FindInformation, TellsTheCountAndTheCurrentMatch) {
  const InformationCase& c = GetParam();
  // The second argument places the cursor, which decides the form of the answer. In "b b b" the
  // matches start at 0, 2 and 4: a cursor at 2 gives "match 2 of 3", while one at 1 is on no match
  // and gives the bare count.
  screen_.buffer.set_text(tui::Text(c.text), c.cursor);
  globals.find_toolbar_text_field->buffer().set_text(tui::Text(c.find));
  globals.find_toolbar_match_case_checkbox->set_checked(c.match_case);
  EXPECT_EQ(get_find_information(), c.information);
}

// An empty find text gives an empty string, not "(no matches)". The count takes matches without
// overlap: "aaaa" holds "aa" at 0 and 2, which makes two. Positions count characters, not bytes,
// so 1 in "λς" is the sigma although the lambda takes two bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindInformation,
    ::testing::Values(InformationCase{"abc", 0, "", false, ""}, InformationCase{"abc", 0, "x", false, "(no matches)"},
                      InformationCase{"abc", 1, "b", false, "(match 1 of 1)"},
                      InformationCase{"abc", 0, "b", false, "(1 match)"},
                      InformationCase{"b b b", 1, "b", false, "(3 matches)"},
                      InformationCase{"b b b", 2, "b", false, "(match 2 of 3)"},
                      InformationCase{"B b B", 4, "b", false, "(match 3 of 3)"},
                      InformationCase{"B b B", 4, "b", true, "(1 match)"},
                      // Overlaps: the cursor counts as on a match wherever the text after it is one.
                      InformationCase{"aaaa", 1, "aa", false, "(match 1 of 2)"},
                      InformationCase{"aaaa", 3, "aa", false, "(2 matches)"},
                      // The same case rule as the count: a final sigma is a sigma.
                      InformationCase{"λς", 1, "Σ", false, "(match 1 of 1)"},
                      InformationCase{"one\ntwo\none", 8, "one", false, "(match 2 of 2)"}));

// The cursor moves between occurrences of the find text.
TEST_F(FindInformation, MovingToAMatchWrapsAndDropsTheSelection) {
  // The matches start at 2 and 7, and the cursor starts between them at 5. The selection is
  // started so that the move has one to drop.
  screen_.buffer.set_text(tui::Text("x ab x ab"), 5);
  screen_.buffer.start_selection();
  globals.find_toolbar_text_field->buffer().set_text(tui::Text("ab"));
  EXPECT_TRUE(move_cursor_to_next_match(false));
  EXPECT_EQ(screen_.buffer.cursor_position(), 7u);
  EXPECT_FALSE(screen_.buffer.selection());
  // With true, a match right at the cursor counts, so the cursor stays at 7. With false the search
  // has to leave it, and wraps round to 2.
  EXPECT_TRUE(move_cursor_to_next_match(true));
  EXPECT_EQ(screen_.buffer.cursor_position(), 7u);
  EXPECT_TRUE(move_cursor_to_next_match(false));
  EXPECT_EQ(screen_.buffer.cursor_position(), 2u);
  EXPECT_TRUE(move_cursor_to_next_match(false, true));
  EXPECT_EQ(screen_.buffer.cursor_position(), 7u);
  globals.find_toolbar_text_field->buffer().set_text(tui::Text("zz"));
  // A search without a match returns false and leaves the cursor where the last move put it.
  EXPECT_FALSE(move_cursor_to_next_match(true));
  EXPECT_EQ(screen_.buffer.cursor_position(), 7u);
}

}  // namespace
}  // namespace plok

// The status rows' texts, from the editor state and the main text area.
#include "toolbars/status_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "globals.h"
#include "tui/widgets/text_area.h"

namespace plok {
namespace {

// Drops the styles and joins the pieces in order, so a test can compare the row as it appears on
// screen.
std::string joined(const tui::Fragments& fragments) {
  std::u32string text;
  for (const auto& f : fragments) text += f.text;
  return tui::to_utf8(text);
}

// The status functions take their input from the globals, so the fixture clears the ones used here
// before and after each test. A flag or branch left over from one test would otherwise show up in
// the next one's row.
class StatusBar : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    globals.text_field.reset();
    globals.saved_text = tui::Text();
    globals.file_path = "";
    globals.read_only = false;
    globals.git_branch = "";
    globals.git_dirty_indicator = false;
    globals.show_find_window = false;
    globals.find_toolbar_text_field.reset();
  }

  // A main text area showing `text`, saved as `saved`.
  tui::Buffer& open(const std::string& text, const std::string& saved) {
    // The saved text and the buffer's text are set separately because the unsaved mark comes from
    // comparing them: "changed" against "same" shows the star, "same" against "same" does not.
    globals.saved_text = tui::Text(saved);
    globals.text_field = std::make_shared<tui::TextArea>();
    // The second argument puts the cursor at the start, which is why a freshly opened text reports
    // position 1:1.
    globals.text_field->buffer().set_text(tui::Text(text), 0);
    // The buffer belongs to the text area held in the globals, so the reference is good only until
    // the next open() or reset().
    return globals.text_field->buffer();
  }
};

TEST_F(StatusBar, TopRowNamesThePathAsTypedAndItsFlags) {
  struct Case {
    std::string path;
    bool unsaved;
    bool read_only;
    std::string branch;
    bool dirty;
    std::string expected;
  };
  // The row can hold two stars. The one right after the path means unsaved changes; the one after
  // the bracketed branch means a dirty working copy.
  const Case cases[] = {
      {"notes.txt", true, false, "main", true, " notes.txt* (main)*"},
      {"/etc/hosts", false, true, "", false, " /etc/hosts [READ-ONLY]"},
      {"docs/guide/notes.txt", false, false, "feature/x", false, " docs/guide/notes.txt (feature/x)"},
      // Outside a working copy the dirty flag shows nothing.
      {"../a.txt", true, true, "", true, " ../a.txt* [READ-ONLY]"},
  };
  for (const auto& c : cases) {
    open(c.unsaved ? "changed" : "same", "same");
    globals.file_path = c.path;
    globals.read_only = c.read_only;
    globals.git_branch = c.branch;
    globals.git_dirty_indicator = c.dirty;
    EXPECT_EQ(joined(get_statusbar_top_text()), c.expected);
  }
}

TEST_F(StatusBar, TopRowStylesKeepTheRowClassFirst) {
  open("changed", "same");
  globals.file_path = "a.txt";
  globals.read_only = true;
  globals.git_branch = "main";
  globals.git_dirty_indicator = true;
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& f : get_statusbar_top_text()) got.emplace_back(f.style, tui::to_utf8(f.text));
  // Fragments are compared one by one, separators included. Each style begins with the row's class
  // and a space, and the indicator's own class follows it. The separating spaces carry the row's
  // class alone, so an indicator's look does not spread to its neighbours.
  const std::vector<std::pair<std::string, std::string>> expected{
      {"class:statusbar ", " a.txt"},
      {"class:statusbar ", "*"},
      {"class:statusbar ", " "},
      {"class:statusbar class:read-only-indicator ", "[READ-ONLY]"},
      {"class:statusbar ", " "},
      {"class:statusbar class:git-branch ", "(main)"},
      {"class:statusbar class:git-modified-indicator ", "*"},
  };
  EXPECT_EQ(got, expected);
}

TEST_F(StatusBar, ControlCharactersInThePathShowInCaretNotation) {
  open("same", "same");
  globals.file_path = "a\nb\tc\x7f";
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& f : get_statusbar_top_text()) got.emplace_back(f.style, tui::to_utf8(f.text));
  // Each control character splits the path and gets a fragment of its own. The shown letter is the
  // code with bit 0x40 flipped: line break 10 gives 74, "J"; tab 9 gives 73, "I"; 0x7f gives 0x3f,
  // "?".
  const std::vector<std::pair<std::string, std::string>> expected{
      {"class:statusbar ", " a"},
      {"class:statusbar class:control-character ", "^J"},
      {"class:statusbar ", "b"},
      {"class:statusbar class:control-character ", "^I"},
      {"class:statusbar ", "c"},
      {"class:statusbar class:control-character ", "^?"},
  };
  EXPECT_EQ(got, expected);
}

TEST_F(StatusBar, BottomLeftIsTheKeyHint) {
  const tui::Fragments fragments = get_statusbar_bottom_left_text();
  // An ASSERT, because the lines below index the first fragment.
  ASSERT_EQ(fragments.size(), 1u);
  EXPECT_EQ(fragments[0].style, "class:statusbar");
  EXPECT_EQ(tui::to_utf8(fragments[0].text), " Esc = Exit | F7 = Menu | F12 = Readme");
}

TEST_F(StatusBar, BottomRightShowsSelectionAndPosition) {
  // Offsets in this text: "xab" is 0 to 2, its line break 3, "cd" 4 and 5, the next line break 6,
  // "ef" 7 and 8.
  tui::Buffer& buffer = open("xab\ncd\nef", "");
  EXPECT_EQ(get_statusbar_bottom_right_text(), "     1:1   ");

  buffer.set_cursor_position(1);
  buffer.start_selection();
  // Offsets 1 to 6 cover "ab", a line break and "cd", which makes 5 characters. The cursor stands
  // behind "d", so the column is 3.
  buffer.set_cursor_position(6);
  EXPECT_EQ(get_statusbar_bottom_right_text(), "(selected chars: 5, lines: 2)     2:3   ");

  // Anchor after the cursor, and a selection ending with its line break.
  buffer.set_selection(tui::Selection{7});
  // From 4 to 7 the selection is "cd" and its line break. The line count is the number of selected
  // line breaks plus one, so it is 2 although nothing of the third line is selected.
  buffer.set_cursor_position(4);
  EXPECT_EQ(get_statusbar_bottom_right_text(), "(selected chars: 3, lines: 2)     2:1   ");

  buffer.set_selection(tui::Selection{4});  // anchor on the cursor: nothing selected
  EXPECT_EQ(get_statusbar_bottom_right_text(), "     2:1   ");
}

TEST_F(StatusBar, WithTheFindToolbarOpenTheMatchCountReplacesTheSelection) {
  // Ignoring case, "ab" occurs at offsets 0, 3 and 6. The cursor goes to 3, so it stands on match
  // 2 of 3, while the selection from 1 to 3 holds "B" and a line break.
  tui::Buffer& buffer = open("AB\nab\nab", "");
  globals.find_toolbar_text_field = std::make_shared<tui::TextArea>();
  globals.find_toolbar_text_field->buffer().set_text(tui::Text("ab"), 0);
  buffer.set_cursor_position(1);
  buffer.start_selection();
  buffer.set_cursor_position(3);
  globals.show_find_window = true;
  EXPECT_EQ(get_statusbar_bottom_right_text(), "(match 2 of 3)     2:1   ");
  // The find field still holds its text, so the flag alone decides which of the two is shown.
  globals.show_find_window = false;
  EXPECT_EQ(get_statusbar_bottom_right_text(), "(selected chars: 2, lines: 2)     2:1   ");
}

TEST_F(StatusBar, WideNumbersWidenTheirFields) {
  // After one space the line number is padded on the left to 5 places; the column is padded on the
  // right to 3 places, and one more space follows. Longer numbers are not cut, they make the row
  // wider.
  EXPECT_EQ(format_cursor_position("", 120, 14), "   120:14  ");
  std::string text(99999, '\n');
  text += std::string(1200, 'x');
  tui::Buffer& buffer = open(text, "");
  buffer.set_cursor_position(buffer.text().size() - 201);
  EXPECT_EQ(get_statusbar_bottom_right_text(), " 100000:1000 ");
}

}  // namespace
}  // namespace plok

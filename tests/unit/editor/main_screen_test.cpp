/*
 * Builds the whole editor screen from the global state, configures an application with it and
 * paints it into a small grid. The tests then check painted cells, the links between screen,
 * globals and application, and whether the text counts as unsaved. render() is the way in for the
 * screen tests, and TearDown() clears the globals it filled; the last test needs no screen and
 * checks which files give text to the editor.
 */
#include "main_screen.h"

#include <gtest/gtest.h>

#include "globals.h"
#include "tui/app/application.h"
#include "tui/term/palette.h"
#include "tui/term/screen.h"
#include "tui/widgets/menu_container.h"
#include "unit/util/temp_dir.h"

namespace plok {
namespace {

constexpr int WIDTH = 40;
constexpr int HEIGHT = 8;

// Colours are compared as palette indexes, the form the cells hold, so two close shades may count
// as equal. The string must be a valid hex colour, as the parsed result is used unchecked.
std::int16_t colour(const char* hex) {
  const auto rgb = tui::parse_hex_color(hex);
  return static_cast<std::int16_t>(tui::nearest_palette_index((*rgb)[0], (*rgb)[1], (*rgb)[2]));
}

std::string row_text(const tui::Screen& screen, int y) {
  std::string text;
  for (int x = 0; x < screen.width(); ++x) text += screen.at(x, y).grapheme;
  return text;
}

class MainScreenTest : public ::testing::Test {
 protected:
  // The globals outlive the fixture, so widgets and flags left in them would leak into the next
  // test.
  void TearDown() override {
    globals.text_field.reset();
    globals.root_container.reset();
    globals.git_blame_menu_item.reset();
    globals.saved_text = tui::Text();
    globals.read_only = false;
  }

  tui::Screen render(const std::string& saved_text, bool read_only = false) {
    // The globals come first because the screen is built from them; setting them after
    // build_main_screen() would leave the text area with the old text.
    globals.saved_text = tui::Text(saved_text);
    globals.read_only = read_only;
    screen_ = build_main_screen();
    configure_application(app_, screen_);
    tui::Screen grid(WIDTH, HEIGHT);
    app_.render(grid);
    return grid;
  }

  // Members are destroyed in reverse order, so app_ goes before the screen it was configured with.
  MainScreen screen_;
  tui::Application app_;
};

TEST_F(MainScreenTest, StatusRowsFrameTheNumberedText) {
  const tui::Screen grid = render("int main() {\n\treturn 0;\n}\n");
  // Row 0 holds the menu bar.
  for (const int y : {1, HEIGHT - 1}) {
    for (int x = 0; x < WIDTH; ++x) {
      // ASSERT stops at the first wrong cell instead of reporting up to 80 of them.
      ASSERT_EQ(grid.at(x, y).style.bg, colour("#444")) << "row " << y << " column " << x;
    }
  }
  // Between the number and the text, two columns for the git change marker.
  EXPECT_NE(row_text(grid, 2).find("1   int main() {"), std::string::npos) << row_text(grid, 2);
  // The tab at the start of the line fills four cells, drawn as one dash and three arrows.
  EXPECT_NE(row_text(grid, 3).find("2   ─►►►return 0;"), std::string::npos) << row_text(grid, 3);
  EXPECT_NE(row_text(grid, 4).find("3   }"), std::string::npos) << row_text(grid, 4);
  EXPECT_EQ(grid.at(0, 3).style.bg, colour("#444"));  // line-number column
  EXPECT_EQ(grid.at(WIDTH - 2, 2).style.bg, colour("#888"));  // scrollbar thumb: all is shown
  EXPECT_EQ(grid.at(WIDTH - 1, 2).style.bg, colour("#444"));  // git minimap: nothing changed
  EXPECT_EQ(grid.at(WIDTH / 2, 5).style.bg, colour("#333"));  // text background
}

TEST_F(MainScreenTest, TextAreaIsFocusedAndKnownToTheEditorState) {
  render("x");
  EXPECT_EQ(globals.text_field, screen_.text_area);
  EXPECT_EQ(screen_.layout->root(), globals.root_container);
  EXPECT_TRUE(screen_.layout->has_focus(tui::ContainerPtr(screen_.text_area)));
  EXPECT_EQ(app_.escape_timeout(), std::chrono::milliseconds(50));
  EXPECT_TRUE(app_.mouse_support());
  EXPECT_EQ(app_.program_lock(), &state_lock);
}

TEST_F(MainScreenTest, UnsavedOnlyWhileTheTextDiffersFromTheSavedOne) {
  render("saved\n");
  tui::Buffer& buffer = screen_.text_area->buffer();
  EXPECT_EQ(buffer.cursor_position(), 0u);
  EXPECT_FALSE(text_is_unsaved());
  // undo() returns to the state stored here, so it has to be stored before the insertion.
  buffer.save_to_undo_stack();
  buffer.insert_text(U"x");
  EXPECT_TRUE(text_is_unsaved());
  buffer.undo();
  EXPECT_FALSE(text_is_unsaved());
  buffer.set_text(tui::Text("other\n"));
  EXPECT_TRUE(text_is_unsaved());
  // Moving the saved text is enough: the state comes from comparing the texts, not from a flag set
  // by edits.
  globals.saved_text = tui::Text("other\n");
  EXPECT_FALSE(text_is_unsaved());
}

TEST_F(MainScreenTest, MissingFileStartsEmptyAndSaved) {
  render("");
  EXPECT_TRUE(screen_.text_area->buffer().text().empty());
  EXPECT_FALSE(text_is_unsaved());
}

TEST_F(MainScreenTest, ReadOnlyTextAreaRefusesEdits) {
  render("fixed", true);
  tui::Buffer& buffer = screen_.text_area->buffer();
  // The edit is dropped silently; an exception would fail the test.
  buffer.insert_text(U"x");
  EXPECT_EQ(buffer.text().to_utf8(), "fixed");
  EXPECT_FALSE(text_is_unsaved());
}

// A paint board is read by the paint screen alone: the editor takes no text of it, however big.
TEST(TextToEdit, PaintFilesAreLeftToThePaintScreen) {
  const TempDir dir;
  const std::string big(std::size_t{8} << 20, 'x');
  EXPECT_EQ(text_to_edit(dir.write("board.paint.txt", big)), tui::Text());
  EXPECT_EQ(text_to_edit(dir.write("board.paint", big)), tui::Text());
  // An ordinary name shows that the empty results above come from the paint suffixes.
  EXPECT_EQ(text_to_edit(dir.write("notes.txt", "two\nlines\n")), tui::Text("two\nlines\n"));
}

}  // namespace
}  // namespace plok

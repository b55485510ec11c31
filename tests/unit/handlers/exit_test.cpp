/*
 * Checks what Escape and Ctrl+S do on the main screen, by typing keys into a built application and
 * looking at the globals, the dialog in front and the file on disk. Escape leaves at once when the
 * text equals the saved one; otherwise it opens a dialog to go back, save and exit, or exit
 * without saving. The fixture's ask() brings the screen to that dialog, where Tab and Enter pick a
 * button.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../util/temp_dir.h"
#include "main_screen_fixture.h"
#include "dialogs/closable_dialog.h"
#include "handlers/actions.h"

namespace plok {
namespace {

using namespace key_codes;

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison.
std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class Exit : public testing::MainScreenTest {
 protected:
  // The dialog in front of the screen, if any.
  std::shared_ptr<ClosableDialog> front_dialog() const {
    const auto& floats = root->float_container()->floats();
    // The result is also null when the first float holds something other than a ClosableDialog.
    return floats.empty() ? nullptr : std::dynamic_pointer_cast<ClosableDialog>(floats.front()->content);
  }
  // Builds with unsaved changes ("saved" became "saved!") and presses Escape.
  void ask() {
    // The file itself is not created, so its existence later tells whether a save took place. The
    // blanks typed after "!" are there for the save to strip.
    globals.file_path = dir / "notes.txt";
    globals.file_name = "notes.txt";
    build("saved");
    text_field->buffer().set_cursor_position(5);
    type("!  ");
    type(ESCAPE);
  }
  bool exited() const { return app->is_done() && globals.exit_request; }

  TempDir dir;
};

TEST_F(Exit, SavedTextExitsAtOnce) {
  build("saved");
  type(ESCAPE);
  EXPECT_TRUE(exited());
  EXPECT_EQ(front_dialog(), nullptr);
}

TEST_F(Exit, TextChangedBackToTheSavedOneExitsWithoutAsking) {
  build("saved");
  text_field->buffer().set_cursor_position(5);
  type("x\x7f");  // type and delete again
  type(ESCAPE);
  EXPECT_TRUE(exited());
}

TEST_F(Exit, EachEscapeTakesOneLayerFirst) {
  build("saved");
  globals.show_find_window = true;
  globals.show_replace_window = true;
  // One Escape closes both toolbars together and gives the focus back to the text; only the next
  // one exits.
  type(ESCAPE);
  EXPECT_FALSE(globals.show_find_window);
  EXPECT_FALSE(globals.show_replace_window);
  EXPECT_FALSE(app->is_done());
  EXPECT_TRUE(focus_on(text_field));
  type(ESCAPE);
  EXPECT_TRUE(exited());
}

TEST_F(Exit, UnsavedChangesAskWithThreeButtons) {
  ask();
  EXPECT_FALSE(app->is_done());
  const auto dialog = front_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(screen_shows("Unsaved changes in 'notes.txt'"));
  EXPECT_TRUE(screen_shows("Unsaved changes will get lost if you exit without saving."));
  const auto& buttons = dialog->dialog->buttons();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0]->text(), U"Go back");
  EXPECT_EQ(buttons[1]->text(), U"Save & Exit");
  EXPECT_EQ(buttons[2]->text(), U"Exit without saving");
  // The tests below rely on this starting point: Enter alone goes back, one Tab reaches the second
  // button and two Tabs the third.
  EXPECT_TRUE(focus_on(buttons[0]));
}

TEST_F(Exit, GoBackClosesTheDialog) {
  ask();
  type("\r");
  EXPECT_EQ(front_dialog(), nullptr);
  EXPECT_TRUE(focus_on(text_field));
  EXPECT_FALSE(app->is_done());
  EXPECT_EQ(main_text(), "saved!  ");
}

TEST_F(Exit, SaveAndExitWritesTheTidiedTextAndExits) {
  ask();
  type(std::string(TAB) + "\r");
  EXPECT_TRUE(exited());
  EXPECT_EQ(read_bytes(globals.file_path), "saved!\n");
}

TEST_F(Exit, ExitWithoutSavingWritesNothing) {
  ask();
  type(std::string(TAB) + TAB + "\r");
  EXPECT_TRUE(exited());
  EXPECT_FALSE(std::filesystem::exists(globals.file_path));
}

TEST_F(Exit, SaveAndExitInReadOnlyModeExitsWithoutWriting) {
  globals.read_only = true;
  ask();
  ASSERT_NE(front_dialog(), nullptr);
  type(std::string(TAB) + "\r");
  EXPECT_TRUE(exited());
  EXPECT_FALSE(std::filesystem::exists(globals.file_path));
}

TEST_F(Exit, FailedSaveReportsWhyAndStays) {
  ask();
  // The path is changed only once the dialog is open, to a directory that does not exist, so it is
  // the save that fails.
  globals.file_path = dir / "removed/notes.txt";
  type(std::string(TAB) + "\r");
  EXPECT_FALSE(app->is_done());
  EXPECT_FALSE(globals.exit_request);
  EXPECT_NE(front_dialog(), nullptr);
  EXPECT_TRUE(screen_shows("Error saving file"));
  EXPECT_TRUE(screen_shows("No such file or directory")) << screen_text();
  EXPECT_EQ(main_text(), "saved!  ");
  // The saved text must stay the old one. If a failed write updated it, the next Escape would find
  // no changes and exit without asking.
  EXPECT_EQ(globals.saved_text.to_utf8(), "saved");
}

TEST_F(Exit, ControlSSavesFromAnywhereInTheScreen) {
  globals.file_path = dir / "notes.txt";
  build("a \nb");
  type("\x1b[18~\x13");  // F7 to the menu bar, then Ctrl+S
  // Saving strips the blank at the end of the first line and adds the missing final line break.
  EXPECT_EQ(read_bytes(globals.file_path), "a\nb\n");
  EXPECT_FALSE(text_is_unsaved());
}

}  // namespace
}  // namespace plok

// The editing commands on the toolkit's own elements: a text area, a find and a replace toolbar
// of a field and a button each, all under a menu bar, as the editor's screen has them.
#include <gtest/gtest.h>

#include <memory>

#include "../clipboards/clipboard_environment.h"
#include "clipboards/wrapper_clipboard.h"
#include "globals.h"
#include "handlers/keys.h"
#include "tui/app/application.h"
#include "tui/layout/layout.h"
#include "tui/layout/split.h"
#include "tui/widgets/button.h"
#include "tui/widgets/menu_container.h"
#include "tui/widgets/text_area.h"
#include "util/editing/focus_access.h"

namespace plok {
namespace {

// Turning multiline off gives a one-line field such as a toolbar holds.
std::shared_ptr<tui::TextArea> field(std::u32string text) {
  return std::make_shared<tui::TextArea>(tui::TextAreaOptions{.text = std::move(text), .multiline = false});
}

// The screen's elements, registered in the editor state while the object lives.
class ToolkitScreen {
 public:
  // Builds from the inside out, since each container takes its finished children, and fills the
  // globals last, when all the elements exist.
  ToolkitScreen() {
    text_area = std::make_shared<tui::TextArea>(tui::TextAreaOptions{.text = U"main"});
    find_field = field(U"find");
    find_button = std::make_shared<tui::Button>(U"Down");
    replace_field = field(U"repl");
    auto find_toolbar = std::make_shared<tui::HSplit>(std::vector<tui::ContainerPtr>{find_field, find_button});
    auto replace_toolbar = std::make_shared<tui::HSplit>(std::vector<tui::ContainerPtr>{replace_field});
    auto body = std::make_shared<tui::HSplit>(std::vector<tui::ContainerPtr>{text_area, find_toolbar, replace_toolbar});
    auto menu = std::make_shared<tui::MenuContainer>(
        body, std::vector<tui::MenuItemPtr>{std::make_shared<tui::MenuItem>(tui::MenuItem{U"File"})});
    // The second argument is the element that starts with the focus, so tests that never call
    // focus() work on the main text.
    app = std::make_unique<tui::Application>(std::make_shared<tui::Layout>(menu, text_area));
    globals.text_field = text_area;
    globals.find_toolbar = find_toolbar;
    globals.replace_toolbar = replace_toolbar;
    globals.root_container = menu;
  }
  // The globals share ownership of the elements. Clearing them lets the elements go and keeps the
  // next test from finding this screen.
  ~ToolkitScreen() {
    globals.text_field = nullptr;
    globals.find_toolbar = nullptr;
    globals.replace_toolbar = nullptr;
    globals.root_container = nullptr;
  }

  // A failed assertion returns from this helper only: the test is marked as failed but runs on
  // with the old focus.
  void focus(const tui::ContainerPtr& element) { ASSERT_TRUE(app->layout().focus(element)); }

  std::shared_ptr<tui::TextArea> text_area, find_field, replace_field;
  std::shared_ptr<tui::Button> find_button;
  // Declared last and so destroyed first, while the members above still hold their elements.
  std::unique_ptr<tui::Application> app;
};

// The screen is a base class, so each test gets a new one and uses its members by name. In a test,
// focus(x) calls the member while focus::name still reaches the namespace, because a name before
// :: is not looked up among functions.
class RealScreen : public ::testing::Test, public ToolkitScreen {};

TEST_F(RealScreen, FocusTestsFollowTheLayoutsFocus) {
  EXPECT_TRUE(focus::is_text_field_focused());
  EXPECT_FALSE(focus::is_find_and_replace_toolbar_focused());

  focus(find_button);
  EXPECT_TRUE(focus::is_find_toolbar_focused());
  EXPECT_FALSE(focus::is_replace_toolbar_focused());
  EXPECT_FALSE(focus::is_text_field_focused());

  focus(replace_field);
  EXPECT_TRUE(focus::is_replace_toolbar_focused());
  EXPECT_TRUE(focus::is_find_and_replace_toolbar_focused());

  // The menu bar takes the focus through the container's own window, not through the container.
  focus(globals.root_container->window());
  EXPECT_TRUE(focus::is_menu_focused());
  EXPECT_FALSE(focus::is_text_field_focused());
}

TEST_F(RealScreen, CommandsEditTheFocusedElementsBuffer) {
  // Position 4 is the end of main, where an opening bracket brings its closer along.
  text_area->buffer().set_cursor_position(4);
  handle_char(U"(");
  EXPECT_EQ(text_area->text(), U"main()");

  focus(find_field);
  find_field->buffer().set_cursor_position(4);
  // A toolbar field gets the bracket alone, and backspace takes it away again. Had a pair gone in,
  // removing one character would leave a closer behind the exclamation mark.
  handle_char(U"(");
  handle_backspace();
  handle_char(U"!");
  EXPECT_EQ(find_field->text(), U"find!");
  EXPECT_EQ(text_area->text(), U"main()");
  // The main buffer stays the text area's even while the find field has the focus, hence the
  // comparison of addresses.
  EXPECT_EQ(&focus::main_buffer(), &text_area->buffer());
}

TEST_F(RealScreen, AButtonsBufferIsAnEmptyScratchAndTheMenuBarTakesNoText) {
  focus(find_button);
  EXPECT_TRUE(focus::focused_buffer().text().empty());
  // A button has no text of its own, so moving and deleting must cope with an empty buffer.
  handle_arrow(Direction::Right);
  handle_delete();
  EXPECT_TRUE(focus::focused_buffer().text().empty());

  focus(globals.root_container->window());
  handle_char(U"x");
  handle_delete();
  EXPECT_EQ(text_area->text(), U"main");
  EXPECT_EQ(find_field->text(), U"find");
}

TEST_F(RealScreen, CopyAndPasteGoThroughTheApplicationsClipboard) {
  app->set_clipboard(std::make_shared<tui::InMemoryClipboard>());
  handle_copy();
  // With nothing selected, the copy takes the cursor's whole line and ends it with a line break,
  // though the text has none.
  EXPECT_EQ(app->clipboard().get_data().text, U"main\n");
  focus(replace_field);
  // Selecting all first makes the paste replace repl instead of adding to it.
  handle_select_all();
  handle_paste();
  EXPECT_EQ(replace_field->text(), U"main\n");
}

// Holds the screen as a member, so the clipboard environment's base part is built before it and
// destroyed after it.
class RealScreenWithoutX : public testing::ClipboardEnvironment {
 protected:
  ToolkitScreen screen;
};

TEST_F(RealScreenWithoutX, CutAndPasteTravelThroughTheClipboardFile) {
  screen.app->set_clipboard(std::make_shared<WrapperClipboard>());
  // With no selection the cut takes the current line. Unlike the copy above, it adds no line break
  // to a last line that lacks one.
  handle_cut();
  EXPECT_EQ(screen.text_area->text(), U"");
  EXPECT_EQ(read(clipboard_file()), "bWFpbg==");  // "main", the last line has no line break
  // Pasting does not use up the clipboard, so the second paste inserts the same text again.
  handle_paste();
  handle_paste();
  EXPECT_EQ(screen.text_area->text(), U"mainmain");
}

}  // namespace
}  // namespace plok

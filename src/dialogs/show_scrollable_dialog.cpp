/*
 * Builds a dialog around a read-only text area and a "Close" button, shows it and returns it
 * without waiting for it to close. The key bindings sit on the frame around both widgets, so they
 * are not tied to either one. Closing by key and closing by button both end in the dialog's own
 * close().
 */
#include "dialogs/show_scrollable_dialog.h"

#include "dialogs/closable_dialog.h"
#include "tui/app/application.h"
#include "tui/layout/key_bindings.h"
#include "tui/layout/split.h"
#include "tui/text/text.h"
#include "tui/widgets/button.h"
#include "tui/widgets/frame.h"
#include "tui/widgets/text_area.h"

namespace plok {
namespace {

// So large that the text area takes all the room the screen gives the dialog.
constexpr int FILL_SCREEN = 1000;

// Up and Down move the cursor of whichever buffer the layout reports as current, not of a captured
// text area. The closing keys do nothing once the dialog is gone, because lock() then yields null.
tui::KeyBindingsPtr scrollable_dialog_keys(const std::weak_ptr<ClosableDialog>& dialog) {
  using tui::Key;
  using tui::KeyCode;
  auto keys = std::make_shared<tui::KeyBindings>();
  keys->add({Key(KeyCode::Backspace), Key(KeyCode::Escape), Key(U' '), Key(KeyCode::Enter)},
            [dialog](tui::KeyPressEvent&) {
              if (const auto d = dialog.lock()) d->close();
            });
  keys->add({Key(KeyCode::PageDown)}, [](tui::KeyPressEvent& e) { tui::scroll_page(e.app, true); });
  keys->add({Key(KeyCode::PageUp)}, [](tui::KeyPressEvent& e) { tui::scroll_page(e.app, false); });
  keys->add({Key(KeyCode::Down)}, [](tui::KeyPressEvent& e) { e.app.layout().current_buffer().cursor_down(); });
  keys->add({Key(KeyCode::Up)}, [](tui::KeyPressEvent& e) { e.app.layout().current_buffer().cursor_up(); });
  return keys;
}

}  // namespace

std::shared_ptr<ClosableDialog> show_scrollable_dialog(const std::string& title, const std::string& text,
                                                       tui::LineLexerPtr lexer) {
  tui::TextAreaOptions area_options;
  area_options.text = tui::to_u32(text);
  area_options.width = FILL_SCREEN;
  area_options.height = FILL_SCREEN;
  area_options.scrollbar = true;
  area_options.read_only = true;
  area_options.lexer = std::move(lexer);
  auto text_area = std::make_shared<tui::TextArea>(std::move(area_options));
  // The text starts at its top, not where setting it left the cursor.
  text_area->buffer().set_cursor_position(0);
  // Made without a handler, since the handler needs the dialog, which is itself built around this
  // button.
  auto close_button = std::make_shared<tui::Button>(U"Close");
  auto frame_body = std::make_shared<tui::HSplit>(std::vector<tui::ContainerPtr>{text_area, close_button});
  auto frame = std::make_shared<tui::Frame>(frame_body);

  tui::DialogOptions options;
  options.title = tui::to_u32(title);
  options.body = frame;
  auto dialog = std::make_shared<ClosableDialog>(std::nullopt, 0, std::move(options));
  // The handlers hang on widgets the dialog is built from. If they held a shared pointer, the
  // dialog could keep itself alive through its own children.
  const std::weak_ptr<ClosableDialog> weak = dialog;
  frame->set_key_bindings(scrollable_dialog_keys(weak));
  close_button->set_handler([weak] {
    if (const auto d = weak.lock()) d->close();
  });
  dialog->show();
  return dialog;
}

}  // namespace plok

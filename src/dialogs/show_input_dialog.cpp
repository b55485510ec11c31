/*
 * Builds the dialog from a prompt, a one-line field and an empty label for refusals, then wires
 * its keys and buttons. Enter and "OK" share one `submit` handler, while Escape and "Cancel" share
 * `close`. A refused answer fills the label and leaves the dialog open, so the user can correct
 * the text and submit again. The handlers are attached after the dialog exists, because they need
 * a weak pointer to it, and before it is shown.
 */
#include "dialogs/show_input_dialog.h"

#include <utility>

#include "dialogs/closable_dialog.h"
#include "tui/layout/key_bindings.h"
#include "tui/layout/split.h"
#include "tui/text/buffer.h"
#include "tui/text/text.h"
#include "tui/widgets/button.h"
#include "tui/widgets/label.h"
#include "tui/widgets/text_area.h"

namespace plok {
namespace {

constexpr int DIALOG_WIDTH = 50;

using tui::Key;
using tui::KeyCode;
using tui::KeyPressEvent;

// The editor's key table does not reach into a modal dialog, so the field brings its own
// editing keys.
tui::KeyBindingsPtr field_keys(tui::Buffer& field, std::function<void()> submit) {
  // The handlers keep a reference to the buffer, so the buffer must live at least as long as these
  // bindings.
  auto keys = std::make_shared<tui::KeyBindings>();
  keys->add({Key(KeyCode::Any)}, [&field](KeyPressEvent& e) {
    // The catch-all also receives keys with no binding of their own; without this test their raw
    // data would be inserted as text.
    if (e.press.is_typed_character()) field.insert_text(tui::to_u32(e.data()));
  });
  keys->add({Key(KeyCode::BracketedPaste)}, [&field](KeyPressEvent& e) {
    // One line only: a pasted line break would end up in a one-row field.
    std::u32string text = tui::to_u32(e.data());
    // Removes both halves of a line break without putting a space in their place: "one\r\ntwo"
    // becomes "onetwo".
    std::erase_if(text, [](char32_t c) { return c == U'\n' || c == U'\r'; });
    field.insert_text(text);
  });
  keys->add({Key(KeyCode::Backspace)}, [&field](KeyPressEvent&) { field.delete_before_cursor(); });
  keys->add({Key(KeyCode::Delete)}, [&field](KeyPressEvent&) { field.delete_after_cursor(); });
  keys->add({Key(KeyCode::Left)}, [&field](KeyPressEvent&) {
    // At position 0 there is nothing to the left, and subtracting 1 would leave the valid range.
    if (field.cursor_position() > 0) field.set_cursor_position(field.cursor_position() - 1);
  }, false);
  keys->add({Key(KeyCode::Right)}, [&field](KeyPressEvent&) { field.set_cursor_position(field.cursor_position() + 1); },
            false);
  keys->add({Key(KeyCode::Home)}, [&field](KeyPressEvent&) { field.set_cursor_position(0); }, false);
  keys->add({Key(KeyCode::End)}, [&field](KeyPressEvent&) { field.set_cursor_position(field.text().size()); }, false);
  keys->add({Key(KeyCode::Enter)}, [submit = std::move(submit)](KeyPressEvent&) { submit(); }, false);
  return keys;
}

// These bindings go on the inner dialog instead of the field, so cancelling is not tied to the
// field's own keys.
tui::KeyBindingsPtr dialog_keys(std::function<void()> cancel) {
  auto keys = std::make_shared<tui::KeyBindings>();
  keys->add({Key(KeyCode::Escape)}, [cancel = std::move(cancel)](KeyPressEvent&) { cancel(); }, false);
  return keys;
}

}  // namespace

std::shared_ptr<ClosableDialog> show_input_dialog(InputDialogOptions options) {
  tui::TextAreaOptions field_options;
  field_options.multiline = false;
  field_options.focus_on_click = true;
  auto field = std::make_shared<tui::TextArea>(std::move(field_options));
  auto reason = std::make_shared<tui::Label>(U"");
  auto body = std::make_shared<tui::HSplit>(
      std::vector<tui::ContainerPtr>{std::make_shared<tui::Label>(tui::to_u32(options.prompt)), field, reason});
  auto ok = std::make_shared<tui::Button>(U"OK");
  auto cancel = std::make_shared<tui::Button>(U"Cancel");

  tui::DialogOptions dialog_options;
  dialog_options.title = tui::to_u32(options.title);
  dialog_options.body = body;
  dialog_options.buttons = {ok, cancel};
  dialog_options.width = DIALOG_WIDTH;
  dialog_options.modal = true;
  // No toggle texts and an interval of 0, so no text thread is started.
  auto dialog = std::make_shared<ClosableDialog>(std::nullopt, 0, std::move(dialog_options));

  // The dialog owns the buttons and bindings that store these handlers. A shared pointer here
  // would close a cycle, and the dialog would never be freed.
  const std::weak_ptr<ClosableDialog> weak = dialog;
  const auto close = [weak] {
    if (const auto d = weak.lock()) d->close();
  };
  // The field is part of the dialog, so the handlers hold it weakly too.
  const auto submit = [close, on_answer = std::move(options.on_answer), weak_field = std::weak_ptr(field),
                       weak_reason = std::weak_ptr(reason)] {
    const auto field = weak_field.lock();
    const auto reason = weak_reason.lock();
    // Either pointer is null once the widgets have been freed; the answer is then not handed over.
    if (!field || !reason) return;
    // Called once per submission, so it can run several times for one dialog. An empty field is
    // passed on as "", leaving it to the caller to refuse that.
    const std::optional<std::string> refusal = on_answer(tui::to_utf8(field->text()));
    if (refusal) {
      reason->set_text(tui::to_u32(*refusal));
    } else {
      close();
    }
  };
  field->set_key_bindings(field_keys(field->buffer(), submit));
  dialog->dialog->set_key_bindings(dialog_keys(close));
  ok->set_handler(submit);
  cancel->set_handler(close);
  // Showing is only posted to the event loop, so the caller gets the dialog back before it is on
  // screen.
  dialog->show();
  return dialog;
}

}  // namespace plok

#include "key_bindings/key_bindings.h"

#include <functional>
#include <memory>

#include "globals.h"
#include "handlers/actions.h"
#include "handlers/git_actions.h"
#include "handlers/help_actions.h"
#include "handlers/keys.h"
#include "handlers/keys_save.h"
#include "key_bindings/key_checks.h"
#include "tui/app/application.h"
#include "tui/text/buffer.h"
#include "tui/text/text.h"
#include "util/editing/focus_access.h"

namespace plok {
namespace {

using tui::Ctrl;
using tui::Key;
using tui::KeyCode;
using tui::KeyPressEvent;
using tui::Shift;

constexpr bool kSnapshot = true;
constexpr bool kNoSnapshot = false;

// Most handlers take nothing from the key press.
tui::KeyHandler run(std::function<void()> command) {
  return [command = std::move(command)](KeyPressEvent&) { command(); };
}

void on_any_key(KeyPressEvent& event) {
  if (is_valid_char(event.press)) {
    handle_char(tui::to_u32(event.data()));
  } else if (check_control_7(event.press)) {
    handle_comment();
  }
}

void on_escape(KeyPressEvent& event) {
  const auto queued = event.take_queued_presses();
  if (queued.empty()) {
    handle_exit();
  } else if (check_control_slash(queued)) {
    handle_comment();
  }
}

void add_arrows(tui::KeyBindings& b, std::uint8_t mods, void (*command)(const Direction&), bool snapshot) {
  b.add({Key(KeyCode::Left, mods)}, run([=] { command(Direction::Left); }), snapshot);
  b.add({Key(KeyCode::Right, mods)}, run([=] { command(Direction::Right); }), snapshot);
  b.add({Key(KeyCode::Up, mods)}, run([=] { command(Direction::Up); }), snapshot);
  b.add({Key(KeyCode::Down, mods)}, run([=] { command(Direction::Down); }), snapshot);
}

// Leaves the text area's selection, wherever the focus is, then scrolls the focused window.
tui::KeyHandler page_scroll(bool forward, bool half_page) {
  return [=](KeyPressEvent& event) {
    focus::main_buffer().exit_selection();
    tui::scroll_page(event.app, forward, half_page);
  };
}

}  // namespace

tui::KeyBindingsPtr init_key_bindings() {
  auto bindings = std::make_shared<tui::KeyBindings>();
  append_custom_bindings(*bindings);
  return bindings;
}

void append_custom_bindings(tui::KeyBindings& b) {
  b.add({Key(KeyCode::Any)}, on_any_key, kSnapshot);
  b.add({Key(KeyCode::Escape)}, on_escape, kSnapshot);
  b.add({Key(U's', Ctrl)}, run(handle_save), kNoSnapshot);
  b.add({Key(KeyCode::F7)}, run(handle_menu), kNoSnapshot);
  b.add({Key(KeyCode::F12)}, run(handle_readme), kNoSnapshot);
  b.add({Key(U' ', Ctrl)}, run(handle_autocomplete), kNoSnapshot);
  b.add({Key(KeyCode::Enter)}, run(handle_enter), kSnapshot);
  b.add({Key(U'n', Ctrl)}, run(handle_jump_to_new_line), kSnapshot);
  b.add({Key(KeyCode::Tab)}, run(handle_tab), kSnapshot);
  b.add({Key(KeyCode::Tab, Shift)}, run(handle_backtab), kSnapshot);
  b.add({Key(KeyCode::Backspace)}, run(handle_backspace), kSnapshot);
  b.add({Key(KeyCode::Delete)}, run(handle_delete), kSnapshot);
  add_arrows(b, tui::NoMod, handle_arrow, kNoSnapshot);
  add_arrows(b, Shift, handle_shift_arrow, kNoSnapshot);
  b.add({Key(U'z', Ctrl)}, run(handle_undo), kNoSnapshot);
  b.add({Key(U'y', Ctrl)}, run(handle_redo), kNoSnapshot);
  b.add({Key(U'x', Ctrl)}, run(handle_cut), kSnapshot);
  b.add({Key(U'a', Ctrl)}, run(handle_select_all), kNoSnapshot);
  b.add({Key(U'c', Ctrl)}, run(handle_copy), kNoSnapshot);
  b.add({Key(U'v', Ctrl)}, run([] { handle_paste(); }), kSnapshot);
  b.add({Key(KeyCode::PageUp)}, page_scroll(false, false), kNoSnapshot);
  b.add({Key(KeyCode::PageDown)}, page_scroll(true, false), kNoSnapshot);
  b.add({Key(KeyCode::PageUp, Shift)}, page_scroll(false, true), kNoSnapshot);
  b.add({Key(KeyCode::PageDown, Shift)}, page_scroll(true, true), kNoSnapshot);
  b.add({Key(KeyCode::Home)}, run(handle_home), kNoSnapshot);
  b.add({Key(KeyCode::End)}, run(handle_end), kNoSnapshot);
  b.add({Key(KeyCode::PageUp, Ctrl), Key(KeyCode::Home, Ctrl)}, run(handle_control_home), kNoSnapshot);
  b.add({Key(KeyCode::PageDown, Ctrl), Key(KeyCode::End, Ctrl)}, run(handle_control_end), kNoSnapshot);
  b.add({Key(KeyCode::Home, Shift)}, run([] { handle_select_rest_of_line(Direction::Left); }), kNoSnapshot);
  b.add({Key(KeyCode::End, Shift)}, run([] { handle_select_rest_of_line(Direction::Right); }), kNoSnapshot);
  b.add({Key(KeyCode::Left, Ctrl)}, run([] { handle_control_arrow(Direction::Left); }), kNoSnapshot);
  b.add({Key(KeyCode::Right, Ctrl)}, run([] { handle_control_arrow(Direction::Right); }), kNoSnapshot);
  b.add({Key(KeyCode::Up, Ctrl)}, run([] { handle_control_arrow(Direction::Up); }), kSnapshot);
  b.add({Key(KeyCode::Down, Ctrl)}, run([] { handle_control_arrow(Direction::Down); }), kSnapshot);
  b.add({Key(U'f', Ctrl)}, run(handle_find), kNoSnapshot);
  b.add({Key(U'r', Ctrl)}, run(handle_replace), kSnapshot);
  b.add({Key(U'k', Ctrl)}, run(handle_comment), kSnapshot);
  b.add({Key(U'w', Ctrl)}, run(handle_select_word_under_cursor), kNoSnapshot);
  b.add({Key(U't', Ctrl)}, run(handle_toggle_case), kSnapshot);
  b.add({Key(U'g', Ctrl)}, run(handle_git_revert), kNoSnapshot);
  b.add({Key(KeyCode::BracketedPaste)}, [](KeyPressEvent& e) { handle_paste(tui::to_u32(e.data())); }, kSnapshot);
  b.add({Key(U'b', Ctrl)}, run(handle_toggle_git_blame), kNoSnapshot);
  b.add({Key(U'l', Ctrl)}, run(handle_go_to_line), kNoSnapshot);
}

tui::KeyBindingsPtr init_fallback_key_bindings() {
  auto bindings = std::make_shared<tui::KeyBindings>();
  bindings->add({Key(KeyCode::Tab, Shift), Key(KeyCode::Left)}, [](KeyPressEvent& e) { e.app.layout().focus_previous(); },
                kSnapshot);
  bindings->add({Key(KeyCode::Tab), Key(KeyCode::Right)}, [](KeyPressEvent& e) { e.app.layout().focus_next(); }, kSnapshot);
  return bindings;
}

}  // namespace plok

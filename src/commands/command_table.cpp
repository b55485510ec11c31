/*
 * Builds one flat list of commands from which keys and menu items both take their actions. The
 * catch-all for typed characters goes in first, then the commands that have a menu item, then
 * those reached by key alone. An entry whose action needs nothing from the key press carries a
 * plain `run`; one that must read the press, such as typing, Escape, paste and page scrolling,
 * carries `on_key`. The order of the push_back calls matters, since it sets the order of the items
 * within a menu.
 */
#include "commands/command_table.h"

#include "base/utf8.h"
#include "commands/key_checks.h"
#include "globals.h"
#include "handlers/actions.h"
#include "handlers/git_actions.h"
#include "handlers/help_actions.h"
#include "handlers/keys.h"
#include "handlers/keys_save.h"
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

// Typed text goes to handle_char, and the single byte 0x1F, which is no typed character, toggles
// comments. Other presses that end up here are ignored.
void on_any_key(KeyPressEvent& event) {
  if (is_valid_char(event.press)) {
    handle_char(tui::to_u32(event.data()));
  } else if (check_control_7(event.press)) {
    handle_comment();
  }
}

// Some terminals send Ctrl+/ as Escape followed by more characters. With nothing queued it is the
// Escape key itself and exits; with "[1;5o" or "O5o" queued it toggles comments. Any other
// sequence does nothing, so an unknown key code does not close the editor.
void on_escape(KeyPressEvent& event) {
  const auto queued = event.take_queued_presses();
  if (queued.empty()) {
    handle_exit();
  } else if (check_control_slash(queued)) {
    handle_comment();
  }
}

// Takes the text from the key press itself, unlike the Paste command, which calls handle_paste
// without text.
void on_paste(KeyPressEvent& event) { handle_paste(tui::to_u32(event.data())); }

// Leaves the text area's selection, wherever the focus is, then scrolls the focused window.
tui::KeyHandler page_scroll(bool forward, bool half_page) {
  // Both flags are captured by copy because the handler is called long after page_scroll has
  // returned.
  return [=](KeyPressEvent& event) {
    focus::main_buffer().exit_selection();
    tui::scroll_page(event.app, forward, half_page);
  };
}

// Fixes the direction in advance, so that a handler taking a Direction fits `run`, which has no
// parameters. The capture must be by copy, as both parameters are gone when the command runs.
std::function<void()> towards(void (*command)(const Direction&), Direction direction) {
  return [=] { command(direction); };
}

// Adds four commands that differ only in key and direction: with Shift and handle_shift_arrow,
// Shift+Left calls handle_shift_arrow(Direction::Left). They record no undo point, so `command`
// should move or select, not edit.
void add_arrows(std::vector<Command>& commands, std::uint8_t mods, void (*command)(const Direction&)) {
  for (const auto& [code, direction] : {std::pair{KeyCode::Left, Direction::Left}, {KeyCode::Right, Direction::Right},
                                        {KeyCode::Up, Direction::Up}, {KeyCode::Down, Direction::Down}}) {
    commands.push_back({.keys = {Key(code, mods)}, .run = towards(command, direction)});
  }
}

// Within a menu, the items appear in the order they are added here, so moving a line moves its
// item. An edit needs `snapshot`, or its key could not be undone as a step of its own.
void add_menu_commands(std::vector<Command>& c) {
  c.push_back({.keys = {Key(U's', Ctrl)}, .run = handle_save, .menu = Menu::File, .label = U"Save"});
  c.push_back({.keys = {Key(U'g', Ctrl)}, .run = handle_git_revert, .menu = Menu::File, .label = U"Restore from git",
               .separated = true});
  // Has both actions: the menu item calls handle_exit directly, while the key goes through
  // on_escape, which first rules out Ctrl+/. The undo point is recorded before on_escape decides,
  // so commenting by that route can be undone too.
  c.push_back({.keys = {Key(KeyCode::Escape)}, .run = handle_exit, .snapshot = true, .menu = Menu::File,
               .label = U"Exit", .separated = true, .shortcut = U"Esc", .on_key = on_escape});

  c.push_back({.keys = {Key(U'z', Ctrl)}, .run = handle_undo, .menu = Menu::Edit, .label = U"Undo"});
  c.push_back({.keys = {Key(U'y', Ctrl)}, .run = handle_redo, .menu = Menu::Edit, .label = U"Redo"});
  c.push_back({.keys = {Key(U'x', Ctrl)}, .run = handle_cut, .snapshot = true, .menu = Menu::Edit, .label = U"Cut",
               .separated = true});
  c.push_back({.keys = {Key(U'c', Ctrl)}, .run = handle_copy, .menu = Menu::Edit, .label = U"Copy"});
  // handle_paste is also called with text, by on_paste; the lambda selects the call without
  // arguments.
  c.push_back({.keys = {Key(U'v', Ctrl)}, .run = [] { handle_paste(); }, .snapshot = true, .menu = Menu::Edit,
               .label = U"Paste"});
  c.push_back({.keys = {Key(U'a', Ctrl)}, .run = handle_select_all, .menu = Menu::Edit, .label = U"Select All"});
  c.push_back({.keys = {Key(U'f', Ctrl)}, .run = handle_find, .menu = Menu::Edit, .label = U"Find", .separated = true});
  c.push_back({.keys = {Key(U'r', Ctrl)}, .run = handle_replace, .snapshot = true, .menu = Menu::Edit,
               .label = U"Replace"});
  c.push_back({.keys = {Key(U'l', Ctrl)}, .run = handle_go_to_line, .menu = Menu::Edit, .label = U"Go to line"});
  c.push_back({.keys = {Key(U'k', Ctrl)}, .run = handle_comment, .snapshot = true, .menu = Menu::Edit,
               .label = U"Comment/Uncomment", .separated = true});
  c.push_back({.keys = {Key(U'w', Ctrl)}, .run = handle_select_word_under_cursor, .menu = Menu::Edit,
               .label = U"Select current word"});
  c.push_back({.keys = {Key(U'n', Ctrl)}, .run = handle_jump_to_new_line, .snapshot = true, .menu = Menu::Edit,
               .label = U"Jump to new line"});
  c.push_back({.keys = {Key(U't', Ctrl)}, .run = handle_toggle_case, .snapshot = true, .menu = Menu::Edit,
               .label = U"Toggle case"});
  // Ctrl+Up and Ctrl+Down move text and so record an undo point. Ctrl+Left and Ctrl+Right use the
  // same handler but are added with the key-only commands, without one.
  c.push_back({.keys = {Key(KeyCode::Up, Ctrl)}, .run = towards(handle_control_arrow, Direction::Up), .snapshot = true,
               .menu = Menu::Edit, .label = U"Move selection up", .separated = true});
  c.push_back({.keys = {Key(KeyCode::Down, Ctrl)}, .run = towards(handle_control_arrow, Direction::Down),
               .snapshot = true, .menu = Menu::Edit, .label = U"Move selection down"});

  // The address of a global, so the built menu item can be stored there and its "[ ]" mark changed
  // later. The slot must outlive the command list.
  c.push_back({.keys = {Key(U'b', Ctrl)}, .run = handle_toggle_git_blame, .menu = Menu::View, .label = U"[ ] git blame",
               .item_slot = &globals.git_blame_menu_item});

  c.push_back({.keys = {Key(KeyCode::F12)}, .run = handle_readme, .menu = Menu::Help, .label = U"Readme"});
  // This command and the three after it have no keys: they can be reached from the menu only, and
  // shortcut_text gives "" for them.
  c.push_back({.run = handle_changelog, .menu = Menu::Help, .label = U"Changelog"});
  c.push_back({.run = handle_license, .menu = Menu::Help, .label = U"License"});
  c.push_back({.run = handle_third_party_licenses, .menu = Menu::Help, .label = U"Third-party-licenses"});
  c.push_back({.run = handle_about, .menu = Menu::Help, .label = U"About"});
}

// These leave `menu` at Menu::None and have no label, so they never become menu items.
void add_key_commands(std::vector<Command>& c) {
  c.push_back({.keys = {Key(KeyCode::F7)}, .run = handle_menu});
  c.push_back({.keys = {Key(U' ', Ctrl)}, .run = handle_autocomplete});
  c.push_back({.keys = {Key(KeyCode::Enter)}, .run = handle_enter, .snapshot = true});
  c.push_back({.keys = {Key(KeyCode::Tab)}, .run = handle_tab, .snapshot = true});
  c.push_back({.keys = {Key(KeyCode::Tab, Shift)}, .run = handle_backtab, .snapshot = true});
  c.push_back({.keys = {Key(KeyCode::Backspace)}, .run = handle_backspace, .snapshot = true});
  c.push_back({.keys = {Key(KeyCode::Delete)}, .run = handle_delete, .snapshot = true});
  add_arrows(c, tui::NoMod, handle_arrow);
  add_arrows(c, Shift, handle_shift_arrow);
  c.push_back({.keys = {Key(KeyCode::Left, Ctrl)}, .run = towards(handle_control_arrow, Direction::Left)});
  c.push_back({.keys = {Key(KeyCode::Right, Ctrl)}, .run = towards(handle_control_arrow, Direction::Right)});
  // The arguments are forward, then half_page: PageUp scrolls a full page back with (false,
  // false), Shift+PageDown half a page forward with (true, true).
  c.push_back({.keys = {Key(KeyCode::PageUp)}, .on_key = page_scroll(false, false)});
  c.push_back({.keys = {Key(KeyCode::PageDown)}, .on_key = page_scroll(true, false)});
  c.push_back({.keys = {Key(KeyCode::PageUp, Shift)}, .on_key = page_scroll(false, true)});
  c.push_back({.keys = {Key(KeyCode::PageDown, Shift)}, .on_key = page_scroll(true, true)});
  c.push_back({.keys = {Key(KeyCode::Home)}, .run = handle_home});
  c.push_back({.keys = {Key(KeyCode::End)}, .run = handle_end});
  // Either key runs the same command, so terminals or keyboards lacking one still have the other.
  c.push_back({.keys = {Key(KeyCode::PageUp, Ctrl), Key(KeyCode::Home, Ctrl)}, .run = handle_control_home});
  c.push_back({.keys = {Key(KeyCode::PageDown, Ctrl), Key(KeyCode::End, Ctrl)}, .run = handle_control_end});
  c.push_back({.keys = {Key(KeyCode::Home, Shift)}, .run = towards(handle_select_rest_of_line, Direction::Left)});
  c.push_back({.keys = {Key(KeyCode::End, Shift)}, .run = towards(handle_select_rest_of_line, Direction::Right)});
  // A bracketed paste arrives as one press carrying the whole text, so one undo point covers all
  // of it.
  c.push_back({.keys = {Key(KeyCode::BracketedPaste)}, .snapshot = true, .on_key = on_paste});
}

}  // namespace

std::vector<Command> editor_commands() {
  // Movement, selection, copying, saving, undo and redo record no undo point.
  std::vector<Command> commands{{.keys = {Key(KeyCode::Any)}, .snapshot = true, .on_key = on_any_key}};
  add_menu_commands(commands);
  add_key_commands(commands);
  return commands;
}

std::u32string shortcut_text(const Command& command) {
  // One return serves two cases: an explicit shortcut wins, as "Esc" does for Exit, and a command
  // without keys gives its empty shortcut. The check on `keys` also protects front() below, which
  // must not be called on an empty vector.
  if (!command.shortcut.empty() || command.keys.empty()) return command.shortcut;
  return base::to_u32(tui::key_name(command.keys.front()));
}

}  // namespace plok

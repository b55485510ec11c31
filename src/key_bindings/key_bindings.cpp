/*
 * Builds the editor's key tables. The main one is filled from the command table, with a binding
 * for each command that has keys; the fallback one is written out here and moves the focus back
 * and forth.
 */
#include "key_bindings/key_bindings.h"

#include <memory>

#include "commands/command_table.h"
#include "tui/app/application.h"

namespace plok {
namespace {

using tui::Key;
using tui::KeyCode;
using tui::KeyPressEvent;

// on_key wins when both are set, since it gets the key event. Otherwise run is copied into the
// closure, so the handler does not depend on `command` staying alive.
tui::KeyHandler key_handler(const Command& command) {
  if (command.on_key) return command.on_key;
  return [run = command.run](KeyPressEvent&) { run(); };
}

}  // namespace

tui::KeyBindingsPtr init_key_bindings() {
  auto bindings = std::make_shared<tui::KeyBindings>();
  append_custom_bindings(*bindings);
  return bindings;
}

void append_custom_bindings(tui::KeyBindings& b) {
  for (const Command& command : editor_commands()) {
    if (!command.keys.empty()) b.add(command.keys, key_handler(command), command.snapshot);
  }
}

tui::KeyBindingsPtr init_fallback_key_bindings() {
  auto bindings = std::make_shared<tui::KeyBindings>();
  bindings->add({Key(KeyCode::Tab, tui::Shift), Key(KeyCode::Left)},
                [](KeyPressEvent& e) { e.app.layout().focus_previous(); }, true);
  bindings->add({Key(KeyCode::Tab), Key(KeyCode::Right)}, [](KeyPressEvent& e) { e.app.layout().focus_next(); }, true);
  return bindings;
}

}  // namespace plok

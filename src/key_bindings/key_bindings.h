#pragma once
// The editor's two key tables: the main table, attached to the menu bar container at the root of
// the main screen, and the fallback table, attached to the application, which moves the focus
// between the elements of a dialog.
#include "tui/layout/key_bindings.h"

namespace plok {

tui::KeyBindingsPtr init_key_bindings();
void append_custom_bindings(tui::KeyBindings& bindings);
tui::KeyBindingsPtr init_fallback_key_bindings();

}  // namespace plok

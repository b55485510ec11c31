#pragma once
// What the find and replace toolbars share: their key table, the refresh of the find field
// after a change, and the walk of the focus through their elements.
#include "globals.h"
#include "tui/layout/key_bindings.h"

namespace plok {

// Esc closes both toolbars, F2 and F3 go to the previous and next occurrence, F4 replaces the
// current match and F5 all of them. Each call makes a new table.
tui::KeyBindingsPtr get_find_and_replace_toolbar_key_bindings();

// Gives the find field the no-match style while its text occurs nowhere; otherwise the normal
// style and, if asked, the cursor goes to the occurrence at or after it.
void handle_on_find_toolbar_input_changed(bool move_cursor = true);

// The same without moving the cursor, while the find toolbar is shown; the main text area
// calls it whenever its text changes.
void update_find_toolbar_if_visible();

// Tab (towards Right) and Shift+Tab (towards Left) inside the toolbars. Throws std::logic_error
// for another direction or when neither toolbar has the focus.
void walk_through_find_and_replace_toolbar(const Direction& direction);

}  // namespace plok

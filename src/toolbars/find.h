#pragma once
// The find toolbar: "Find:", the find field, the buttons "Up (F2)" and "Down (F3)", the "Match
// Case" box and "Close (Esc)", framed in one row; shorter texts on terminals too narrow for these.
#include "tui/layout/container.h"

namespace plok {

// Builds the toolbar once and stores it and its elements in `globals`.
tui::ContainerPtr build_find_toolbar();

// Closes both toolbars; the occurrence at or after the cursor, if any, is left selected with the
// cursor at its start, and the focus goes back to the main text area.
void close_find_and_replace_toolbar();

}  // namespace plok

#pragma once
// Commands of the editor that are not editing: leaving the program and the menu bar.

namespace plok {

// Esc: takes away one layer per press (the completion mode with its popup, then the find and
// replace toolbars, then the blame column); with none left it exits, asking first when the text
// has unsaved changes.
void handle_exit();

// Ends the program: sets `exit_request`, gives the refresh thread time to see it, and ends the
// event loop.
void end_program();

// F7: moves the focus to the menu bar, or from it back to the main text area.
void handle_menu();

// Ctrl+F: shows the find toolbar alone, moves the cursor to the occurrence of the old find text
// at or after it, and selects the find field's text so that typing replaces it.
void handle_find();

// Ctrl+R: the same, with the replace toolbar shown too and its field focused and selected.
void handle_replace();

}  // namespace plok

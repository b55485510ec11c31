#pragma once
// Commands of the find and replace toolbars and of the completer that the editing keys call.
// They live with those features; these functions are the one place the keys reach them.
#include "globals.h"

namespace plok {

// Enter in the find toolbar: nothing while the find field is empty, else on to the next match
// strictly after the cursor.
void find_next_match_after_cursor();
// Enter in the replace toolbar: replace the current match.
void replace_current_match();
// Tab and Shift+Tab in the toolbars: the focus moves to the next or previous element.
void walk_find_and_replace_toolbar(const Direction& direction);
// Enter closing the completion popup also ends the completion mode.
void end_completion_mode();

}  // namespace plok

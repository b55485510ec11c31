#pragma once
// Ctrl+Space: word completion in the main text area.

namespace plok {

// Opens the completion popup with nothing highlighted, or highlights the next entry when it is
// open already. Only while the main text area has the focus.
void handle_autocomplete();

}  // namespace plok

#pragma once
// Tab and Shift+Tab: indenting at the cursor or over a selection.
namespace plok {

void handle_tab();
void handle_backtab();

}  // namespace plok

#include "handlers/keys_links.h"

#include "toolbars/gui_helper.h"
#include "toolbars/replace_match.h"
#include "util/text_helper.h"

namespace plok {

void find_next_match_after_cursor() {
  if (get_find_query().text.empty()) return;
  move_cursor_to_next_match(false);
}

void replace_current_match() { replace_match(); }

void walk_find_and_replace_toolbar(const Direction& direction) { walk_through_find_and_replace_toolbar(direction); }

// The completer is built separately; until it is wired in here Enter only closes the popup.
void end_completion_mode() {}

}  // namespace plok

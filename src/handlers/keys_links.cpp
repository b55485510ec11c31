/*
 * Forwards editing keys to the find and replace toolbars and the completer; only the search adds a
 * check of its own.
 */
#include "handlers/keys_links.h"

#include "completers/fuzzy_word_completer.h"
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

// Only lowers the flag; the popup itself is not closed here.
void end_completion_mode() { FuzzyWordCompleter::completion_active = false; }

}  // namespace plok

#include "handlers/keys_links.h"

#include "completers/fuzzy_word_completer.h"

// The find toolbar and replace are built separately; until they are wired in here these keys do
// nothing in the toolbars, which is also what they do without them.
namespace plok {

void find_next_match_after_cursor() {}

void replace_current_match() {}

void walk_find_and_replace_toolbar(const Direction&) {}

void end_completion_mode() { FuzzyWordCompleter::completion_active = false; }

}  // namespace plok

/*
 * Steps the main buffer through an open completion popup, or starts a completion when none is
 * active.
 */
#include "handlers/keys_complete.h"

#include "globals.h"
#include "tui/widgets/text_area.h"
#include "util/editing/editing_primitives.h"
#include "util/editing/focus_access.h"

namespace plok {

void handle_autocomplete() {
  if (!focus::is_text_field_focused()) return;
  if (is_autocompletion_active()) {
    focus::main_buffer().complete_next();
    return;
  }
  // Without a text_field the key does nothing.
  if (globals.text_field) globals.text_field->start_completion(true);
}

}  // namespace plok

#include "globals.h"

#include "tui/widgets/text_area.h"

namespace plok {

Globals globals;
std::recursive_mutex state_lock;

bool text_is_unsaved() {
  if (!globals.text_field) return false;
  const tui::Text& text = globals.text_field->buffer().text();
  // Asked on every redraw: remember the last answer while neither text has changed, since
  // comparing two distinct large texts reads them whole.
  static tui::Text last_text;
  static tui::Text last_saved;
  static bool last_unsaved = false;
  if (!text.same_tree(last_text) || !globals.saved_text.same_tree(last_saved)) {
    last_text = text;
    last_saved = globals.saved_text;
    last_unsaved = !(text == globals.saved_text);
  }
  return last_unsaved;
}

}  // namespace plok

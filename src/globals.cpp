/*
 * Defines the shared editor state and its lock, and tells whether the main text has unsaved
 * changes.
 */
#include "globals.h"

#include "tui/widgets/text_area.h"

namespace plok {

Globals globals;
std::recursive_mutex state_lock;

bool text_is_unsaved() {
  if (!globals.text_field) return false;
  const tui::Text& text = globals.text_field->buffer().text();
  auto& memo = globals.unsaved_answer;
  // The full comparison runs only when either text has a different tree from the one last
  // compared.
  if (!text.same_tree(memo.text) || !globals.saved_text.same_tree(memo.saved)) {
    memo = {text, globals.saved_text, !(text == globals.saved_text)};
  }
  return memo.unsaved;
}

}  // namespace plok

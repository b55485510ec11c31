/*
 * Guesses a lexer from the current path and text and replaces the one in use only when the kinds
 * differ; without a text field the cycle ends early.
 */
#include "background_update/tasks/update_lexer.h"

#include <mutex>
#include <string>

#include "globals.h"
#include "lexers/lexer_kind.h"
#include "tui/widgets/text_area.h"
#include "util/language/lexer_selection.h"

namespace plok::update_lexer {

void run() {
  // These outlive the locked block because the guess needs them after the lock is released.
  std::string path;
  tui::Text text;
  tui::LineLexerPtr current;
  {
    const std::lock_guard lock(state_lock);
    if (!globals.text_field) return;
    path = globals.file_path;
    text = globals.text_field->buffer().text();
    current = globals.text_field->lexer();
  }
  tui::LineLexerPtr chosen = guess_lexer_wrapper(path, text);
  if (is_same_lexer_kind(chosen, current)) return;
  const std::lock_guard lock(state_lock);
  globals.text_field->set_lexer(std::move(chosen));
}

}  // namespace plok::update_lexer

/*
 * Offers words of the text that suit the word before the cursor, with a global flag carrying the
 * completion mode from one request to the next.
 */
#include "completers/fuzzy_word_completer.h"

#include <string>

#include "globals.h"
#include "tui/text/chars.h"
#include "util/editing/editing_primitives.h"

namespace plok {

std::vector<tui::Completion> FuzzyWordCompleter::get_completions(const tui::Document& document,
                                                                 const tui::CompleteEvent& event) {
  const bool explicit_request = event.completion_requested;
  if (explicit_request) {
    globals.completion_active = true;
  } else if (!globals.completion_active) {
    return {};
  }
  const tui::Index cursor = document.cursor_position();
  std::u32string prefix;
  // The prefix is the part of the word left of the cursor. An explicit request may go on with an
  // empty one; otherwise the mode ends here.
  if (cursor > 0 && tui::is_word_char(document.text().at(cursor - 1))) {
    const tui::Index start = document.find_start_of_word(cursor);
    prefix = document.text().u32(start, cursor - start);
  } else if (!explicit_request) {
    globals.completion_active = false;
    return {};
  }
  std::vector<std::u32string> words = get_autocomplete_suggestions(words_, prefix);
  std::vector<tui::Completion> completions;
  completions.reserve(words.size());
  for (auto& word : words) {
    // The offset counts back from the cursor to the start of the prefix: after "foo" it is -3.
    completions.push_back({std::move(word), -static_cast<int>(prefix.size()), {}});
  }
  return completions;
}

}  // namespace plok

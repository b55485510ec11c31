#pragma once
// Completion of the words of the file itself. Ctrl+Space switches the completion mode on; while
// it is on, each typed word character refreshes the list, and the first typed character that
// cannot be part of a word switches it off again.
#include <vector>

#include "tui/widgets/completer.h"
#include "util/text/word_index.h"

namespace plok {

class FuzzyWordCompleter : public tui::Completer {
 public:
  std::vector<tui::Completion> get_completions(const tui::Document& document,
                                               const tui::CompleteEvent& event) override;

 private:
  WordIndex words_;  // of the main text, brought up to date at each request
};

}  // namespace plok

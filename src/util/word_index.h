#pragma once
// The distinct words of a text (runs of word characters), ordered by their lower-case form.
// Brought from one version of a text to the next by reading only the stretch that changed, so
// that asking again after a keystroke costs about the edit, not the whole text.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tui/text/text.h"

namespace plok {

class WordIndex {
 public:
  struct Entry {
    std::u32string lower;  // the word in lower case
    std::u32string word;
    auto operator<=>(const Entry&) const = default;
  };

  // Makes the index describe `text`.
  void update(const tui::Text& text);

  // Every distinct word once, by lower-case form (ties by the word itself). Kept in one block,
  // since every completion walks all of it.
  const std::vector<Entry>& words() const { return sorted_; }

 private:
  // Brings the sorted list in line with the counts for the words that appeared or went.
  void apply_changes();
  // Counts the words of [from, to), which starts and ends at word boundaries, `step` times.
  void count_words(const tui::Text& text, tui::Index from, tui::Index to, int step);
  void count_word(const std::u32string& word, int step);

  bool built_ = false;
  tui::Text text_;
  std::unordered_map<std::u32string, std::size_t> counts_;
  std::vector<Entry> sorted_;
  // Words that appeared or went since the last update; past the threshold it stops growing,
  // since the list is then sorted afresh anyway.
  std::vector<std::u32string> changed_;
};

std::u32string lower_case(std::u32string_view text);

}  // namespace plok

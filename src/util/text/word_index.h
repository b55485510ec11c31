#pragma once
// The distinct words of a text (runs of word characters), ordered by their lower-case form.
// Brought from one version of a text to the next by reading only the stretch that changed, so
// that asking again after a keystroke costs about the edit, not the whole text.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tui/text/text.h"

namespace plok {

class WordIndex {
 public:
  // A word's place in the index's storage: its lower-case form, then the word itself, each
  // `length` characters long (lower-casing maps each character to one character).
  struct Entry {
    std::size_t at = 0;
    std::size_t length = 0;
  };

  // Makes the index describe `text`.
  void update(const tui::Text& text);

  // Every distinct word once, by lower-case form (ties by the word itself). The storage is kept
  // in this order too, so that walking the list reads memory from front to back.
  const std::vector<Entry>& words() const { return sorted_; }
  std::u32string_view lower(const Entry& entry) const {
    return std::u32string_view(storage_).substr(entry.at, entry.length);
  }
  std::u32string_view word(const Entry& entry) const {
    return std::u32string_view(storage_).substr(entry.at + entry.length, entry.length);
  }

 private:
  // Brings the sorted list in line with the counts for the words that appeared or went.
  void apply_changes();
  // Counts the words of [from, to), which starts and ends at word boundaries, `step` times.
  void count_words(const tui::Text& text, tui::Index from, tui::Index to, int step);
  void count_word(const std::u32string& word, int step);
  Entry store(std::u32string_view word);
  bool before(const Entry& a, const Entry& b) const;
  // Rewrites the storage in list order, dropping the words that went.
  void compact();

  bool built_ = false;
  tui::Text text_;
  std::unordered_map<std::u32string, std::size_t> counts_;
  std::vector<Entry> sorted_;
  std::u32string storage_;
  std::size_t unused_ = 0;  // characters of the storage no entry refers to
  // Words that appeared or went since the last update; past the threshold it stops growing,
  // since the list is then sorted afresh anyway.
  std::vector<std::u32string> changed_;
};

std::u32string lower_case(std::u32string_view text);

}  // namespace plok

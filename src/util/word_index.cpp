/*
 * Keeps occurrence counts of a text's words and updates them by difference. The first text is
 * counted whole; after that, words in the changed stretch are subtracted as they stood in the old
 * text and added as they stand in the new one. A copy of the last text is kept for this.
 */
#include "util/word_index.h"

#include <algorithm>

#include "base/utf8.h"
#include "tui/text/chars.h"
#include "tui/widgets/text_diff.h"

namespace plok {

std::u32string lower_case(std::u32string_view text) {
  std::u32string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), tui::to_lower);
  return lower;
}

void WordIndex::update(const tui::Text& text) {
  if (built_ && text.same_tree(text_)) return;
  if (!built_) {
    rebuild(text);
    return;
  }
  // Only the words that touch the changed stretch can differ; the stretch is widened to word
  // boundaries, which lie at the same distance from the shared ends in both texts.
  const tui::Index start = tui::first_difference(text_, text, 0, tui::Text::npos);
  // The cap keeps the shared end from overlapping the shared start: from "aa" to "aaa" the start
  // is already 2, so no suffix may count.
  const std::size_t shared_end =
      tui::common_suffix_length(text_, text, std::min(text_.size(), text.size()) - start);
  tui::Index from = start;
  while (from > 0 && tui::is_word_char(text.at(from - 1))) --from;
  tui::Index old_to = text_.size() - shared_end;
  tui::Index new_to = text.size() - shared_end;
  while (old_to < text_.size() && tui::is_word_char(text_.at(old_to))) {
    ++old_to;
    ++new_to;
  }
  // From "foo bar" to "foo baXr" the stretch has widened to whole words: "bar" is subtracted and
  // "baXr" added. text_ must still be the old text here.
  count_words(text_, from, old_to, -1);
  count_words(text, from, new_to, +1);
  text_ = text;
}

void WordIndex::rebuild(const tui::Text& text) {
  counts_.clear();
  sorted_.clear();
  count_words(text, 0, text.size(), +1);
  text_ = text;
  built_ = true;
}

void WordIndex::count_words(const tui::Text& text, tui::Index from, tui::Index to, int step) {
  // Lives outside the callback, since a word may run from one chunk into the next.
  std::u32string word;
  text.for_each_chunk(from, to - from, [&](std::string_view chunk) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(chunk.data());
    std::size_t i = 0;
    while (i < chunk.size()) {
      char32_t c = bytes[i];
      int length = 1;
      if (c >= 0x80) {
        // At least 1, or the loop would not move on.
        length = std::max(1, base::utf8::sequence_length(bytes + i, chunk.size() - i));
        c = base::utf8::decode(bytes + i, length);
      }
      i += static_cast<std::size_t>(length);
      if (tui::is_word_char(c)) {
        word.push_back(c);
      } else if (!word.empty()) {
        count_word(word, step);
        word.clear();
      }
    }
    return true;
  });
  // A word that reaches the end of the range has no separator after it to trigger the count.
  if (!word.empty()) count_word(word, step);
}

void WordIndex::count_word(const std::u32string& word, int step) {
  if (step > 0) {
    const auto [it, inserted] = counts_.try_emplace(word, 0);
    if (inserted) sorted_.insert(Entry{lower_case(word), word});
    ++it->second;
    return;
  }
  const auto it = counts_.find(word);
  if (it == counts_.end()) return;
  // Other occurrences keep the word; it goes only with the last one.
  if (--it->second == 0) {
    sorted_.erase(Entry{lower_case(word), word});
    counts_.erase(it);
  }
}

}  // namespace plok

#include "util/text/word_index.h"

#include <algorithm>

#include "base/utf8.h"
#include "tui/text/chars.h"
#include "tui/widgets/text_diff.h"

namespace plok {
namespace {

// Beyond this many words appearing or disappearing at once, sorting all afresh is cheaper than
// moving the sorted list once per word.
constexpr std::size_t RESORT_THRESHOLD = 256;

}  // namespace

std::u32string lower_case(std::u32string_view text) {
  std::u32string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), tui::to_lower);
  return lower;
}

WordIndex::Entry WordIndex::store(std::u32string_view word) {
  const Entry entry{storage_.size(), word.size()};
  storage_ += lower_case(word);
  storage_ += word;
  return entry;
}

bool WordIndex::before(const Entry& a, const Entry& b) const {
  const int by_lower = lower(a).compare(lower(b));
  return by_lower != 0 ? by_lower < 0 : word(a) < word(b);
}

void WordIndex::compact() {
  std::u32string storage;
  storage.reserve(storage_.size() - unused_);
  for (Entry& entry : sorted_) {
    const std::size_t at = storage.size();
    storage.append(storage_, entry.at, 2 * entry.length);
    entry.at = at;
  }
  storage_ = std::move(storage);
  unused_ = 0;
}

void WordIndex::update(const tui::Text& text) {
  if (built_ && text.same_tree(text_)) return;
  if (!built_) {
    counts_.clear();
    count_words(text, 0, text.size(), +1);
  } else {
    // Only the words that touch the changed stretch can differ; the stretch is widened to word
    // boundaries, which lie at the same distance from the shared ends in both texts.
    const tui::Index start = tui::first_difference(text_, text, 0, tui::Text::npos);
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
    // Adding first keeps a word that is in both stretches from leaving and coming back.
    count_words(text, from, new_to, +1);
    count_words(text_, from, old_to, -1);
  }
  text_ = text;
  built_ = true;
  apply_changes();
}

void WordIndex::apply_changes() {
  const auto less = [this](const Entry& x, const Entry& y) { return before(x, y); };
  if (changed_.size() > RESORT_THRESHOLD) {
    sorted_.clear();
    storage_.clear();
    unused_ = 0;  // the storage starts afresh
    sorted_.reserve(counts_.size());
    for (const auto& entry : counts_) sorted_.push_back(store(entry.first));
    std::sort(sorted_.begin(), sorted_.end(), less);
    compact();
  } else {
    for (const auto& word : changed_) {
      // Stored for the look-up; taken back at once when it is not to be added.
      const Entry entry = store(word);
      const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), entry, less);
      const bool listed = at != sorted_.end() && !before(entry, *at);
      const bool present = counts_.contains(word);
      if (!listed && present) {
        sorted_.insert(at, entry);
        continue;
      }
      if (listed && !present) {
        unused_ += 2 * at->length;
        sorted_.erase(at);
      }
      storage_.resize(entry.at);
    }
    if (2 * unused_ > storage_.size()) compact();
  }
  changed_.clear();
}

void WordIndex::count_words(const tui::Text& text, tui::Index from, tui::Index to, int step) {
  std::u32string word;
  text.for_each_chunk(from, to - from, [&](std::string_view chunk) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(chunk.data());
    std::size_t i = 0;
    while (i < chunk.size()) {
      char32_t c = bytes[i];
      int length = 1;
      if (c >= 0x80) {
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
  if (!word.empty()) count_word(word, step);
}

void WordIndex::count_word(const std::u32string& word, int step) {
  if (step > 0) {
    const auto [it, inserted] = counts_.try_emplace(word, 0);
    if (++it->second == 1 && changed_.size() <= RESORT_THRESHOLD) changed_.push_back(word);
    return;
  }
  const auto it = counts_.find(word);
  if (it == counts_.end()) return;
  if (--it->second == 0) {
    counts_.erase(it);
    if (changed_.size() <= RESORT_THRESHOLD) changed_.push_back(word);
  }
}

}  // namespace plok

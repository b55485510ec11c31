#pragma once
// Which words of a text to offer for a prefix, and in which order.
#include <string>
#include <string_view>
#include <vector>

#include "util/text/word_index.h"

namespace plok {

// The words worth offering: longer than one character, not the word under the cursor, not the
// prefix itself, and starting with a letter (or with "_" when a letter follows somewhere).
// First those that begin with the prefix exactly, then those that do ignoring case, then those
// that hold the prefix's letters in order ignoring case; each group by lower-case form.
std::vector<std::u32string> suggest_words(const WordIndex& index, std::u32string_view prefix,
                                          std::u32string_view word_under_cursor);

}  // namespace plok

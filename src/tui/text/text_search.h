#pragma once
// Literal search over a Text without materialising it: the text is read in blocks and
// matched with Knuth-Morris-Pratt, so a search costs O(scanned text + needle).
#include <optional>
#include <string_view>

#include "tui/text/text.h"

namespace tui {

// First match starting at or after `from`.
std::optional<Index> search_forward(const Text& text, std::u32string_view needle, Index from,
                                     bool ignore_case);
// Last match ending at or before `before`.
std::optional<Index> search_backward(const Text& text, std::u32string_view needle, Index before,
                                     bool ignore_case);

}  // namespace tui

#pragma once
#include "tui/text/text.h"

namespace tui {

// The first position in [from, limit) where the texts differ, or `limit` (clamped to the shorter
// text's size) when they agree there. Stretches that both texts share in their trees are skipped
// without reading them, so after an edit this costs about the number of chunks before the edit,
// not the number of characters.
Index first_difference(const Text& a, const Text& b, Index from, Index limit);

// How many characters, at most `limit`, the two texts share at their ends. Shared stretches are
// skipped the same way.
std::size_t common_suffix_length(const Text& a, const Text& b, std::size_t limit);

}  // namespace tui

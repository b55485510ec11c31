#pragma once
#include "tui/text/text.h"

namespace tui {

// Length of the common start of two texts, looked at no further than `limit`. Stretches that
// both texts share in their trees are skipped without reading them, so after an edit this costs
// about the number of chunks before the edit, not the number of characters.
Index common_prefix(const Text& a, const Text& b, Index limit);
// The first position in [from, limit) where the texts differ, or `limit` (clamped to the shorter
// text's size) when they agree there.
Index first_difference(const Text& a, const Text& b, Index from, Index limit);

}  // namespace tui

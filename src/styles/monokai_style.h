#pragma once
#include "tui/style/style.h"

namespace plok {

// The highlighter's Monokai scheme as a style table keyed by token style classes; its root rule
// is keyed by the bare token prefix and so applies to every token.
const tui::Style& monokai_style();

}  // namespace plok

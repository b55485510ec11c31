#pragma once
#include "tui/style/style.h"

namespace plok {

// Colours of the git markers, TODO marks and top-bar indicators.
const tui::Style& common_style();

// How control characters shown as "^X" look, in the editor and in print mode.
inline const tui::Style::Rule CONTROL_CHARACTER_RULE{"control-character", "#fff bold"};

}  // namespace plok

#pragma once
#include "tui/style/style.h"

namespace plok {

// Colours of the git markers, TODO marks and top-bar indicators.
const tui::Style& common_style();

}  // namespace plok

#pragma once
#include "tui/style/style.h"

namespace plok {

// The program's corrections to the Monokai token colours; keys are token style classes.
const tui::Style& monokai_fixes_style();

}  // namespace plok

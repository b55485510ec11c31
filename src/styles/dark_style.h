#pragma once
#include "tui/style/style.h"

namespace plok {

// The editor's screen colours: default, bars, margins, menus, dialogs, decorations.
const tui::Style& dark_style();

}  // namespace plok

#pragma once
// The replace toolbar: "Replace:", the replace field and the buttons "Replace (F4)" and
// "Replace All (F5)", framed in one row below the find toolbar; shorter texts on narrow terminals.
#include "tui/layout/container.h"

namespace plok {

// Builds the toolbar once and stores it and its elements in `globals`.
tui::ContainerPtr build_replace_toolbar();

}  // namespace plok

#pragma once
// Where a key acts: the five focus tests the command handlers ask first. They read the screen
// through the one seam the editing commands use, so tests can stand in for it.
#include "util/editing/focus_access.h"

namespace plok {

using focus::is_find_and_replace_toolbar_focused;
using focus::is_find_toolbar_focused;
using focus::is_menu_focused;
using focus::is_replace_toolbar_focused;
using focus::is_text_field_focused;

}  // namespace plok

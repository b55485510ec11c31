#pragma once
// The toolkit's own look for classes that a program may leave unstyled. Merge it first, under the
// program's tables, so that any rule of the program wins.
#include "tui/style/style.h"

namespace tui {

Style default_ui_style();

// `tables` merged in order on top of default_ui_style().
MergedStyle merge_with_defaults(std::vector<Style> tables);

}  // namespace tui

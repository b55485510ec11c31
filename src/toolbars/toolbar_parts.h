#pragma once
// The pieces both toolbars are made of.
#include <memory>
#include <string>
#include <vector>

#include "tui/layout/container.h"

namespace tui {
class TextArea;
}

namespace plok {

// A one-row editable field in the toolbars' field style that takes whatever width the row leaves.
std::shared_ptr<tui::TextArea> toolbar_field();

// A label that keeps the width of its text.
tui::ContainerPtr toolbar_label(std::u32string text);

// The elements in one row, left-aligned, with the toolbars' key table, inside a frame in the
// toolbar style. Only the fields give up width when the row is short.
tui::ContainerPtr toolbar_frame(std::vector<tui::ContainerPtr> elements);

}  // namespace plok

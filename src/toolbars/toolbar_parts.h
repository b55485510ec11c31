#pragma once
// The pieces both toolbars are made of.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tui/layout/container.h"

namespace tui {
class Label;
class TextArea;
}  // namespace tui

namespace plok {

// A one-row editable field in the toolbars' field style that takes whatever width the row leaves.
std::shared_ptr<tui::TextArea> toolbar_field();

// A label as wide as its text, which may change.
std::shared_ptr<tui::Label> toolbar_label(std::u32string text);

// Each look sets the texts of a toolbar's elements; the first is the full one, the others are
// ever shorter, for terminals too narrow to leave the field its room otherwise.
using ToolbarLooks = std::vector<std::function<void()>>;

// The elements in one row, left-aligned, with the toolbars' key table, inside a frame in the
// toolbar style. Only `field` gives up width when the row is short, and only once the
// narrowest look no longer leaves it room.
tui::ContainerPtr toolbar_frame(std::vector<tui::ContainerPtr> elements, const tui::ContainerPtr& field,
                                ToolbarLooks looks);

}  // namespace plok

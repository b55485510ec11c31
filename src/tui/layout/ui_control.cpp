#include "tui/layout/ui_control.h"

namespace tui {

UIControl::~UIControl() = default;
std::optional<int> UIControl::preferred_width(int) { return std::nullopt; }
std::optional<int> UIControl::preferred_height(int, int) { return std::nullopt; }
bool UIControl::mouse_handler(const MouseEvent&) { return false; }
bool UIControl::move_cursor_vertically(int) { return false; }
void UIControl::move_cursor_into_view(std::size_t, std::size_t) {}

}  // namespace tui

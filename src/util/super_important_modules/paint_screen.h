#pragma once
// The paint screen: tool bar with the mode buttons and the palette, the close button, the board
// and the help line, with the paint key table.
#include <memory>

#include "tui/layout/key_bindings.h"
#include "tui/layout/layout.h"
#include "tui/style/fragment.h"
#include "tui/style/style.h"
#include "util/super_important_modules/module3.h"

namespace plok::paint {

// The paint classes, merged over the main style.
tui::Style paint_style();

tui::Fragments get_statusbar_top_left_text(const std::shared_ptr<Board>& board);
tui::Fragments get_statusbar_top_right_text(const std::shared_ptr<Board>& board);
tui::Fragments get_statusbar_bottom_text(const Board& board);
tui::Fragments get_board_fragments(const std::shared_ptr<Board>& board);

tui::KeyBindingsPtr paint_key_bindings(const std::shared_ptr<Board>& board);

// Tool bar and close button, board, help line; the board window has the focus.
std::shared_ptr<tui::Layout> build_paint_layout(const std::shared_ptr<Board>& board);

}  // namespace plok::paint

#pragma once
// The paint screen: tool bar with the mode buttons and the palette, the close button, the board
// and the help line, with the paint key table.
#include <memory>

#include "extras/paint/paint_board.h"
#include "tui/layout/key_bindings.h"
#include "tui/layout/layout.h"
#include "tui/layout/ui_control.h"
#include "tui/style/fragment.h"
#include "tui/style/style.h"

namespace plok::paint {

// The paint classes, merged over the main style.
tui::Style paint_style();

tui::Fragments get_statusbar_top_left_text(const std::shared_ptr<PaintBoard>& board);
tui::Fragments get_statusbar_top_right_text(const std::shared_ptr<PaintBoard>& board);
tui::Fragments get_statusbar_bottom_text(const std::shared_ptr<PaintBoard>& board);

// The board's cells [from, to) of row y, one fragment each, with the shape preview `shape`.
tui::Fragments get_board_fragments(const PaintBoard& board, int y, std::size_t from, std::size_t to, const ShapeMap& shape);

// The board window's content: only the rows and columns in view are built at a redraw, and a
// mouse event goes to the board for the cell under it.
class BoardControl : public tui::UIControl {
 public:
  explicit BoardControl(std::shared_ptr<PaintBoard> board) : board_(std::move(board)) {}
  bool is_focusable() const override { return true; }
  std::optional<int> preferred_width(int max_available) override;
  std::optional<int> preferred_height(int width, int max_available) override;
  tui::UIContent create_content(int width, int height) override;
  bool mouse_handler(const tui::MouseEvent& event) override;

 private:
  std::shared_ptr<PaintBoard> board_;
};

tui::KeyBindingsPtr paint_key_bindings(const std::shared_ptr<PaintBoard>& board);

// Tool bar and close button, board, help line; the board window has the focus.
std::shared_ptr<tui::Layout> build_paint_layout(const std::shared_ptr<PaintBoard>& board);

}  // namespace plok::paint

#pragma once
// The chess screen: a board played with the mouse against the engine, a status row with the
// easy mode and a close button, a hints panel, and a help row.
#include <memory>
#include <string>
#include <string_view>

#include "extras/chess/chess_engine_thread.h"
#include "tui/layout/layout.h"
#include "tui/style/fragment.h"
#include "tui/style/style.h"

namespace plok::chess {

// Opening exactly this path (no directory in front) starts the game instead of the editor.
inline constexpr std::string_view CHESS_FILE_NAME = "chess.py";

// The chess screen's style table, merged over the main style.
const tui::Style& chess_style();

class ChessBoard {
 public:
  static constexpr std::string_view BOARD_CHARS = "ABCDEFGH";
  static constexpr int initial_offset_x = 4;
  static constexpr int initial_offset_y = 1;
  static constexpr int tile_size_x = 7;
  static constexpr int tile_size_y = 3;

  explicit ChessBoard(std::shared_ptr<ChessEngineThread> engine);

  tui::Fragments get_board();
  // For one mouse event at (column, row) of the board window.
  bool mouse_handler(const tui::MouseEvent& event);

  BoardCell piece_pos() const { return piece_pos_; }
  const std::string& piece_style() const { return piece_style_; }
  bool game_over() const { return game_over_; }
  const std::string& output() const { return output_; }

 private:
  void update_result(const GameView& view);
  std::string tile_style(int x, int y, const GameView& view) const;
  void request(BoardCell from, BoardCell to);
  void forget_cells();

  std::shared_ptr<ChessEngineThread> engine_;
  std::string output_;
  BoardCell mouse_down_piece_pos_ = NO_CELL;
  BoardCell mouse_down_piece_pos_old_ = NO_CELL;
  BoardCell piece_pos_ = NO_CELL;
  BoardCell old_piece_pos_ = NO_CELL;
  std::string piece_style_;
  bool drag_active_ = false;
  bool piece_already_clicked_ = false;
  bool game_over_ = false;
};

class ChessHints {
 public:
  explicit ChessHints(std::shared_ptr<ChessEngineThread> engine) : engine_(std::move(engine)) {}

  tui::Fragments get_hints();
  bool show() const { return show_; }

 private:
  std::shared_ptr<ChessEngineThread> engine_;
  bool show_ = false;
};

// Starts the engine thread and builds the screen; the board has the focus and Esc ends the
// event loop.
std::shared_ptr<tui::Layout> build_chess_screen();

}  // namespace plok::chess

#pragma once
// The paint extra: a board of coloured cells drawn with the mouse, with text typed into it,
// one-step undo, saving and export to text. The screen around it is in paint_screen.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "extras/paint/paint_cell.h"
#include "extras/paint/paint_drawing.h"
#include "tui/layout/layout.h"
#include "tui/style/style.h"
#include "tui/term/key.h"

namespace plok::paint {

class PaintBoard {
 public:
  // `file_path` is where the board is saved (Ctrl+S) and, with ".txt" after it, exported.
  PaintBoard(Grid grid, std::string file_path);
  ~PaintBoard();
  PaintBoard(const PaintBoard&) = delete;
  PaintBoard& operator=(const PaintBoard&) = delete;

  Grid board;
  Grid old_board;
  Color current_color = Color::BLACK;
  std::optional<Point> cursor_pos;
  std::optional<Point> shape_start;
  std::optional<Point> shape_end;
  std::optional<Point> old_xy;  // last point of the block stroke being drawn
  std::string file_path;
  std::string message;  // why the last save or export failed; "" when it did not

  Mode current_mode() const { return mode_.load(); }
  void set_mode(Mode mode) { mode_.store(mode); }

  void backup() { old_board = board; }
  void restore() { board = old_board; }
  void fill_area(int x, int y) { paint::fill_area(board, {x, y}, current_color); }
  // The shape being dragged in the current mode; empty outside the shape modes.
  ShapeMap shape_map() const;

  // An event on the cell (x, y) of the board. Off the grid only a release counts: it ends the
  // stroke as it was last seen.
  void mouse_handler(const tui::MouseEvent& event, int x, int y);
  // A release anywhere else on the screen: the block stroke ends, a shape is drawn as previewed
  // (its parts off the grid left out).
  void end_stroke();

  void add_char(char32_t c, bool for_paste = false);
  void paste(std::u32string_view text);
  void backspace();
  void delete_char();
  void move_cursor(int dx, int dy);

  void save();
  void export_to_text();

  // The text cursor's look, switched by the blink thread in TEXT mode.
  std::string current_cursor_style() const;
  // Starts the thread that blinks the text cursor; `redraw` is called from that thread.
  void start_cursor_blink(std::function<void()> redraw);
  // Ends the blink thread at its next check, within one wait of 0.04 s.
  void request_quit();
  bool quit_request() const { return quit_.load(); }

 private:
  bool paint_block(Point p);
  void draw_stroke(Point to);
  void put_shape();
  void type_char(char32_t c);
  bool typing_possible() const { return current_mode() == Mode::TEXT && cursor_pos.has_value(); }
  void make_cursor_blink(std::function<void()> redraw);

  std::atomic<Mode> mode_{Mode::BLOCK};
  std::atomic<unsigned> cursor_switches_{0};
  std::atomic<bool> quit_{false};
  std::mutex quit_mutex_;
  std::condition_variable quit_signal_;
  std::thread blink_thread_;
};

// The board for `file_path`: read from the file there (see paint_file.h) or, when there is none,
// a new one that fills a terminal of `lines` x `columns` below the tool bar.
// Throws PaintFormatError when the file is refused.
std::shared_ptr<PaintBoard> create_board(const std::string& file_path, int lines, int columns);

// Creates the board for `globals.file_path` and the screen around it, starts the cursor blink,
// and gives the layout and the style table to merge over the main style.
struct PaintScreen {
  std::shared_ptr<tui::Layout> layout;
  tui::Style style;
};
PaintScreen build_paint_screen();

}  // namespace plok::paint

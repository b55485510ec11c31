/*
 * Holds the drawing and changes it in response to mouse events, typed characters and pastes,
 * depending on the current mode. Editing steps copy the grid to the undo copy before they change
 * it, so one undo takes back a whole stroke or paste. A shape exists only as its two end points
 * until the release writes it into the grid. A second thread blinks the text cursor; it works on
 * the atomic members and the quit signal and leaves the grid alone. The functions at the end load
 * or create the board and connect it to the screen.
 */
#include "extras/paint/paint_board.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "base/utf8.h"
#include "extras/paint/paint_file.h"
#include "extras/paint/paint_screen.h"
#include "globals.h"
#include "tui/app/application.h"
#include "tui/text/chars.h"

namespace plok::paint {
namespace {

constexpr int SCREEN_ROWS_AROUND_BOARD = 7;
// Ten steps of 40 ms: the cursor changes its look about every 0.4 s.
constexpr std::chrono::milliseconds BLINK_STEP{40};
constexpr int BLINK_STEPS = 10;
constexpr const char* CURSOR_LIGHT = "#aaa bg:#555";
constexpr const char* CURSOR_DARK = "#555 bg:#aaa";

bool is_scroll(const tui::MouseEvent& e) {
  return e.type == tui::MouseEventType::ScrollUp || e.type == tui::MouseEventType::ScrollDown;
}

bool is_shape_mode(Mode mode) { return mode == Mode::LINE || mode == Mode::ARROW || mode == Mode::RECTANGLE; }

bool ignored_white_space(char32_t c) { return c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f'; }

// The characters typing accepts: those whose lower-case form is one of PRINTABLE_CHARS'
// lower-case forms, so capitals pass too.
bool is_printable(char32_t c) {
  // Its lower-case form is two characters, which the set does not hold.
  if (c == U'\u0130') return false;
  // Built on the first call, not at start-up, when PRINTABLE_CHARS from another source file might
  // not be initialised yet.
  static const std::u32string lowered = [] {
    std::u32string s = PRINTABLE_CHARS;
    for (char32_t& ch : s) ch = tui::to_lower(ch);
    return s;
  }();
  return lowered.find(tui::to_lower(c)) != std::u32string::npos;
}

// Asks standard input as well, so the size is still found when the output is redirected; 24 x 80
// is the fallback.
std::pair<int, int> terminal_lines_and_columns() {
  for (const int fd : {STDOUT_FILENO, STDIN_FILENO}) {
    winsize ws{};
    if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) return {ws.ws_row, ws.ws_col};
  }
  return {24, 80};
}

}  // namespace

// The undo copy is taken from the member `board`, which is initialised first; the parameter has
// been moved from by then. An undo before the first edit thus changes nothing.
PaintBoard::PaintBoard(Grid grid, std::string path) : board(std::move(grid)), old_board(board), file_path(std::move(path)) {}

// The thread uses this object, so it must have ended before the members go; destroying a joinable
// std::thread would also end the program.
PaintBoard::~PaintBoard() {
  request_quit();
  if (blink_thread_.joinable()) blink_thread_.join();
}

ShapeMap PaintBoard::shape_map() const {
  return shape_coords(current_mode(), board, ShapeEnds{shape_start, shape_end, current_color});
}

// Paints the block under `p`: the cell and its pair, columns 2k and 2k + 1.
bool PaintBoard::paint_block(Point p) {
  if (!inside(board, p)) return false;
  board[p.y][p.x] = Cell{current_color, ""};
  // Column 6 pairs with 7, and 7 with 6.
  const Point pair{p.x % 2 == 0 ? p.x + 1 : p.x - 1, p.y};
  // A board imported from text may have an odd width: its last block is one cell.
  if (inside(board, pair)) board[pair.y][pair.x] = Cell{current_color, ""};
  return true;
}

// Mouse events can skip cells, so the line from the last point is filled in. The first point of a
// stroke has no predecessor and paints just its own block.
void PaintBoard::draw_stroke(Point to) {
  if (old_xy) {
    for (const Point p : bresenham(old_xy->x, old_xy->y, to.x, to.y)) {
      if (!paint_block(p)) return;
    }
  }
  if (!paint_block(to)) return;
  old_xy = to;
}

void PaintBoard::put_shape() {
  for (const auto& [p, ch] : shape_map()) {
    if (inside(board, p)) board[p.y][p.x] = Cell{current_color, std::string(ch)};
  }
}

void PaintBoard::mouse_handler(const tui::MouseEvent& event, int x, int y) {
  using tui::MouseEventType;
  // The wheel is the undo, wherever the pointer is. The undo copy stays as it is, so scrolling on
  // has no further effect.
  if (is_scroll(event)) return restore();
  if (!inside(board, {x, y})) {
    if (event.type == MouseEventType::Up) end_stroke();
    return;
  }
  const Mode mode = current_mode();
  if (mode == Mode::TEXT) {
    // Placing the cursor alters no cell, so no undo copy is made here; the typing methods make
    // their own.
    cursor_pos = Point{x, y};
    return;
  }
  if (event.type == MouseEventType::Down) {
    // Once per press and before anything is painted, so that the undo covers the whole stroke.
    backup();
    // A stroke whose release happened off the board would otherwise join the new one.
    old_xy.reset();
    if (is_shape_mode(mode)) shape_start = Point{x, y};
  }
  if (event.type == MouseEventType::Move) return;
  if (mode == Mode::BLOCK) {
    draw_stroke({x, y});
  } else if (mode == Mode::FILL) {
    fill_area(x, y);
  } else {
    shape_end = Point{x, y};
  }
  // Comes after the release point has been handled, so that point still belongs to the stroke or
  // shape.
  if (event.type == MouseEventType::Up) end_stroke();
}

void PaintBoard::end_stroke() {
  old_xy.reset();
  if (!is_shape_mode(current_mode())) return;
  // Must run before the end points are cleared, since the shape is computed from them.
  put_shape();
  shape_start.reset();
  shape_end.reset();
}

// Dereferences the cursor position, so callers check typing_possible() first. In the last column
// the cursor stays put and the next character overwrites this one.
void PaintBoard::type_char(char32_t c) {
  if (ignored_white_space(c) || !is_printable(c)) return;
  if (c == U'\u00a0') c = U' ';
  Cell& cell = board[cursor_pos->y][cursor_pos->x];
  cell.ch = base::to_utf8(c);
  cell.color = c == U' ' ? Color::WHITE : current_color;
  if (cursor_pos->x + 1 < static_cast<int>(board[cursor_pos->y].size())) ++cursor_pos->x;
}

void PaintBoard::add_char(char32_t c, bool for_paste) {
  // type_char() filters again, but an ignored key must be caught before backup(), or it would
  // replace the undo copy.
  if (ignored_white_space(c) || !is_printable(c) || !typing_possible()) return;
  if (!for_paste) backup();
  type_char(c);
}

void PaintBoard::paste(std::u32string_view text) {
  if (!typing_possible()) return;
  backup();
  const int x0 = cursor_pos->x;
  for (const char32_t c : text) {
    if (c == U'\r' || c == U'\n') {
      if (cursor_pos->y + 1 >= grid_height(board)) return;
      // A new line starts in the column where the paste began; text past the bottom row is
      // dropped.
      cursor_pos = Point{x0, cursor_pos->y + 1};
    } else {
      type_char(c);
    }
  }
}

// Blanks the cell to the left without pulling later text along; at column 0 it does nothing.
void PaintBoard::backspace() {
  if (!typing_possible() || cursor_pos->x == 0) return;
  backup();
  --cursor_pos->x;
  board[cursor_pos->y][cursor_pos->x] = Cell{};
}

void PaintBoard::delete_char() {
  if (!typing_possible()) return;
  backup();
  board[cursor_pos->y][cursor_pos->x] = Cell{};
}

void PaintBoard::move_cursor(int dx, int dy) {
  if (!typing_possible()) return;
  // The row is settled first because the column limit is that row's length.
  const int y = std::clamp(cursor_pos->y + dy, 0, grid_height(board) - 1);
  const int x = std::clamp(cursor_pos->x + dx, 0, static_cast<int>(board[y].size()) - 1);
  cursor_pos = Point{x, y};
}

void PaintBoard::save() {
  const auto error = save_board(file_path, board);
  message = error ? "Cannot save '" + file_path + "': " + *error : "";
}

void PaintBoard::export_to_text() {
  const auto failure = export_board(file_path, board);
  message = failure ? "Cannot export '" + failure->path + "': " + failure->reason : "";
}

std::string PaintBoard::current_cursor_style() const {
  return cursor_switches_.load() % 2 == 1 ? CURSOR_LIGHT : CURSOR_DARK;
}

void PaintBoard::start_cursor_blink(std::function<void()> redraw) {
  if (blink_thread_.joinable()) return;
  blink_thread_ = std::thread([this, redraw = std::move(redraw)] { make_cursor_blink(redraw); });
}

void PaintBoard::request_quit() {
  {
    // The flag is atomic, yet it is set under the mutex: otherwise the notification could fall
    // between the thread's check and its wait, and the thread would sleep out the step.
    const std::lock_guard lock(quit_mutex_);
    quit_.store(true);
  }
  quit_signal_.notify_all();
}

void PaintBoard::make_cursor_blink(std::function<void()> redraw) {
  while (!quit_.load()) {
    if (current_mode() == Mode::TEXT) {
      cursor_switches_.fetch_add(1);
      if (redraw) redraw();
    }
    // Locked only for the wait, so `redraw` runs without the mutex held.
    std::unique_lock lock(quit_mutex_);
    for (int step = 0; step < BLINK_STEPS; ++step) {
      if (quit_signal_.wait_for(lock, BLINK_STEP, [this] { return quit_.load(); })) return;
    }
  }
}

namespace {

std::shared_ptr<PaintBoard> board_for(std::optional<Grid> grid, const std::string& file_path, int lines, int columns) {
  // A 24 x 81 terminal gives 17 rows and 82 columns; the even width leaves no block without its
  // pair.
  if (!grid) grid = blank_grid(lines - SCREEN_ROWS_AROUND_BOARD, columns + columns % 2);
  return std::make_shared<PaintBoard>(std::move(*grid), board_save_path(file_path));
}

}  // namespace

std::shared_ptr<PaintBoard> create_board(const std::string& file_path, int lines, int columns) {
  return board_for(load_board_file(file_path), file_path, lines, columns);
}

PaintScreen build_paint_screen() {
  const auto [lines, columns] = terminal_lines_and_columns();
  // Read once, here, before the screen starts: a board at the size limit takes a while to unpack.
  auto board = board_for(load_board_file_or_exit(globals.file_path), globals.file_path, lines, columns);
  board->start_cursor_blink([] { tui::Application::invalidate_current(); });
  return PaintScreen{build_paint_layout(board), paint_style()};
}

}  // namespace plok::paint

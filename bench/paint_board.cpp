// The paint board at its size limit, 1000 x 1000 cells: opening the saved file, a click, a fill,
// an undo and the redraw of a terminal's worth of cells, with the memory the open board takes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "extras/paint/paint_board.h"
#include "extras/paint/paint_file.h"
#include "extras/paint/paint_screen.h"

namespace {

using namespace plok::paint;

// Times a board of SIDE by SIDE cells through its encoder, its opener and the mouse events of its
// control. saved_board() writes one encoded picture, which create_board then reads wherever a
// filled board is needed; the fill starts from a blank one. The click, undo and drag benchmarks
// send events to the control and then call redraw(), so an iteration covers both the change and
// the building of one screen.
constexpr int SIDE = 1000;
constexpr int SCREEN_ROWS = 50;
constexpr int SCREEN_COLUMNS = 200;

// A picture with every colour, line characters and letters, and white paper between them.
Grid busy_grid() {
  Grid grid = blank_grid(SIDE, SIDE);
  for (int y = 0; y < SIDE; ++y) {
    for (int x = 0; x < SIDE; ++x) {
      Cell& cell = grid[y][x];
      // Colour falls on blocks 8 cells wide and 4 high, one block in three: at (8, 8) the sum is 1
      // + 2 = 3, so the cell is coloured, while at (8, 0) it is 1 and the cell stays as blank_grid
      // made it.
      if ((x / 8 + y / 4) % 3 == 0) cell.color = PALETTE[static_cast<std::size_t>(x + y) % PALETTE.size()];
      // One cell in eleven along a row gets a character: (8, 1) gives 11 with an even x, so a line
      // character; (5, 2) gives 11 with an odd x, so the letter 'c'.
      if ((x + 3 * y) % 11 == 0) cell.ch = (x % 2 == 0) ? std::string(HORIZONTAL_LINE) : std::string(1, 'a' + y % 26);
    }
  }
  return grid;
}

// The saved board in a temporary file for the whole run.
class SavedBoard {
 public:
  SavedBoard() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plok-bench-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    ::close(fd);
    // mkstemp replaced the X's in place and created an empty file; only its unique name is wanted,
    // as the stem of the board's own file.
    std::filesystem::remove(pattern);
    path_ = pattern + ".paint";
    // The temporary stream closes at the end of this statement, so the whole file is written
    // before path() can be asked for.
    std::ofstream(path_, std::ios::binary) << encode_paint_file(busy_grid());
  }
  ~SavedBoard() { std::filesystem::remove(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const SavedBoard& saved_board() {
  // Built on the first call and destroyed at normal exit, which deletes the file. Callers ask for
  // it before their timing loop, so building the picture is not timed.
  static const SavedBoard saved;
  return saved;
}

double resident_mb() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  // The first two fields are the total and the resident size, both in pages: 25600 resident pages
  // of 4096 bytes come out as 100.
  statm >> pages >> resident;
  return static_cast<double>(resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))) / (1 << 20);
}

double peak_resident_mb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in kilobytes. It is the peak of the whole process so far, including the
  // building of the picture.
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

tui::MouseEvent mouse(tui::MouseEventType type, int x, int y) {
  return tui::MouseEvent{type, tui::MouseButton::Left, x, y, 0};
}

// What a redraw builds: the rows and columns of one screen.
std::size_t redraw(BoardControl& control) {
  const tui::UIContent content = control.create_content(SCREEN_COLUMNS, SCREEN_ROWS);
  // The count gives callers a result to hand to DoNotOptimize, so the calls for the rows cannot be
  // dropped.
  std::size_t fragments = 0;
  for (int y = 0; y < SCREEN_ROWS; ++y) fragments += content.get_line_piece(y, 0, SCREEN_COLUMNS).size();
  return fragments;
}

void BM_OpenBoard(benchmark::State& state) {
  const std::string& path = saved_board().path();
  state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(path)) / 1024;
  for (auto _ : state) {
    const double before = resident_mb();
    auto board = create_board(path, 24, 80);
    // The board is still alive at this second reading. The assignment overwrites the counter, so
    // the last iteration's figure is reported.
    state.counters["board_resident_MB"] = resident_mb() - before;
    benchmark::DoNotOptimize(board->board.data());
  }
  state.counters["peak_resident_MB"] = peak_resident_mb();
  // sizeof counts the cells alone, without anything they keep on the heap.
  state.counters["grid_MB"] = static_cast<double>(SIDE) * SIDE * sizeof(Cell) / (1 << 20);
}
BENCHMARK(BM_OpenBoard)->Unit(benchmark::kMillisecond)->Iterations(3);

// A board opened once, with the control that draws it.
struct OpenBoard {
  // Must stay declared before `control`, whose initializer uses it.
  std::shared_ptr<PaintBoard> board = create_board(saved_board().path(), 24, 80);
  BoardControl control{board};
};

void BM_ClickAndRedraw(benchmark::State& state) {
  OpenBoard open;
  int x = 0;
  for (auto _ : state) {
    // The column runs from 0 to 199 and starts again, so successive clicks hit different cells,
    // all within the screen that is redrawn.
    open.control.mouse_handler(mouse(tui::MouseEventType::Down, x % SCREEN_COLUMNS, 7));
    open.control.mouse_handler(mouse(tui::MouseEventType::Up, x % SCREEN_COLUMNS, 7));
    benchmark::DoNotOptimize(redraw(open.control));
    ++x;
  }
}
BENCHMARK(BM_ClickAndRedraw)->Unit(benchmark::kMillisecond);

void BM_UndoAndRedraw(benchmark::State& state) {
  OpenBoard open;
  for (auto _ : state) {
    open.control.mouse_handler(mouse(tui::MouseEventType::ScrollUp, 3, 3));
    benchmark::DoNotOptimize(redraw(open.control));
  }
}
BENCHMARK(BM_UndoAndRedraw)->Unit(benchmark::kMillisecond);

// The worst fill: all of a blank board's million cells, then undone.
void BM_FillWholeBoardAndUndo(benchmark::State& state) {
  auto board = std::make_shared<PaintBoard>(blank_grid(SIDE, SIDE), "unused.paint");
  BoardControl control(board);
  board->set_mode(Mode::FILL);
  for (auto _ : state) {
    control.mouse_handler(mouse(tui::MouseEventType::Down, 500, 500));
    control.mouse_handler(mouse(tui::MouseEventType::Up, 500, 500));
    // Takes the fill back, so the next iteration meets a blank board again and not one already
    // filled.
    control.mouse_handler(mouse(tui::MouseEventType::ScrollUp, 500, 500));
  }
}
BENCHMARK(BM_FillWholeBoardAndUndo)->Unit(benchmark::kMillisecond);

void BM_RectangleDragRedraw(benchmark::State& state) {
  OpenBoard open;
  open.board->set_mode(Mode::RECTANGLE);
  // Pressed once and never released, so every drag in the loop moves the far corner of the same
  // unfinished rectangle.
  open.control.mouse_handler(mouse(tui::MouseEventType::Down, 0, 0));
  int x = 1;
  for (auto _ : state) {
    // The corner's column stays between 100 and 899 and changes each time, so no two successive
    // drags ask for the same rectangle.
    open.control.mouse_handler(mouse(tui::MouseEventType::Drag, 100 + x % 800, 900));
    benchmark::DoNotOptimize(redraw(open.control));
    ++x;
  }
}
BENCHMARK(BM_RectangleDragRedraw)->Unit(benchmark::kMillisecond);

void BM_SaveBoard(benchmark::State& state) {
  const Grid grid = busy_grid();
  // Only the encoding is timed: the picture is made beforehand and nothing is written to disk.
  for (auto _ : state) benchmark::DoNotOptimize(encode_paint_file(grid).size());
}
BENCHMARK(BM_SaveBoard)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

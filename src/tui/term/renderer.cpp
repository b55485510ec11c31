#include "tui/term/renderer.h"

#include <algorithm>
#include <span>
#include <utility>

#include "tui/text/disputed_width.h"

namespace tui {
namespace {

constexpr std::string_view SYNC_BEGIN = "\x1b[?2026h";
constexpr std::string_view SYNC_END = "\x1b[?2026l";
constexpr std::string_view HIDE_CURSOR = "\x1b[?25l";
constexpr std::string_view SHOW_CURSOR = "\x1b[?25h";
constexpr std::string_view CLEAR = "\x1b[0m\x1b[2J";

std::string move_to(int x, int y) { return "\x1b[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "H"; }

// Control characters must never reach the terminal as such.
bool is_printable(std::string_view grapheme) {
  for (std::size_t i = 0; i < grapheme.size(); ++i) {
    const auto b = static_cast<unsigned char>(grapheme[i]);
    if (b < 0x20 || b == 0x7F) return false;
    if (b == 0xC2 && i + 1 < grapheme.size() && static_cast<unsigned char>(grapheme[i + 1]) < 0xA0) return false;
  }
  return !grapheme.empty();
}

// Whether a cell may be shown by the terminal in a width other than its own. Cells of one byte
// are settled without a look-up: they are most of any screen.
// The cells of row y, left to right: the grid is one array of rows.
std::span<const Cell> row_of(const Screen& screen, int y) {
  if (screen.width() == 0) return {};
  return {&screen.at(0, y), static_cast<std::size_t>(screen.width())};
}

inline bool is_disputed(const Cell& cell) { return cell.grapheme.size() > 1 && has_disputed_width(cell.grapheme); }

bool has_disputed_cell(const Screen& screen, int y) {
  for (const Cell& cell : row_of(screen, y)) {
    if (cell.grapheme.size() > 1 && has_disputed_width(cell.grapheme)) return true;
  }
  return false;
}

}  // namespace

std::string sgr(const CellStyle& style) {
  std::string out = "\x1b[0";
  if (style.bold) out += ";1";
  if (style.italic) out += ";3";
  if (style.underline) out += ";4";
  if (style.blink) out += ";5";
  if (style.reverse) out += ";7";
  if (style.hidden) out += ";8";
  if (style.strike) out += ";9";
  if (style.fg >= 0) out += ";38;5;" + std::to_string(style.fg);
  if (style.bg >= 0) out += ";48;5;" + std::to_string(style.bg);
  return out + "m";
}

// One frame's output with the terminal's cursor position and style as they change.
struct Renderer::Output {
  int width;
  std::string bytes;
  std::optional<Point> at;  // unknown after writing into the last column
  CellStyle style;

  void write_cell(int x, int y, const Cell& cell) {
    if (at != Point{x, y}) bytes += move_to(x, y);
    if (cell.style != style) {
      bytes += sgr(cell.style);
      style = cell.style;
    }
    const bool fits = cell.width == 1 || x + 1 < width;
    const std::string_view shown = cell.grapheme;
    const bool printable = fits && is_printable(shown);
    if (printable && is_disputed(cell)) {
      write_disputed(shown, fits ? cell.width : 1);
      return;
    }
    bytes += printable ? shown : (cell.width == 2 && fits ? "\xEF\xBF\xBD " : "\xEF\xBF\xBD");
    const int next = x + (fits ? cell.width : 1);
    at = next < width ? std::optional<Point>(Point{next, y}) : std::nullopt;
  }

  // The cells are erased first, so that a terminal that shows the cluster narrower leaves no
  // old text behind, and the cursor is placed afresh for whatever comes next.
  void write_disputed(std::string_view cluster, int cells) {
    bytes += "\x1b[";
    bytes += static_cast<char>('0' + cells);
    bytes += 'X';
    bytes += cluster;
    at.reset();
  }
};

void Renderer::invalidate() { valid_ = false; }

Screen Renderer::blank_screen(int width, int height) {
  if (spare_.width() != width || spare_.height() != height) return Screen(width, height);
  Screen blank = std::exchange(spare_, Screen());  // no moved-from grid left to hand out again
  blank.clear();
  return blank;
}

std::string Renderer::render(Screen&& next) {
  const bool redraw = !valid_ || previous_.width() != next.width() || previous_.height() != next.height();
  Output out{next.width(), {}, std::nullopt, CellStyle{}};
  if (redraw) {
    previous_ = Screen(next.width(), next.height());  // what the cleared terminal shows
    disputed_rows_.assign(static_cast<std::size_t>(next.height()), false);
  }

  for (int y = 0; y < next.height(); ++y) {
    if (next.same_row(previous_, y)) continue;
    // A disputed cell may have run into its neighbours on the terminal, or left them stale:
    // its row is written whole, with nothing of it taken for granted.
    const bool disputed = has_disputed_cell(next, y);
    const bool whole_row = disputed || disputed_rows_[static_cast<std::size_t>(y)];
    disputed_rows_[static_cast<std::size_t>(y)] = disputed;
    const std::span<const Cell> row = row_of(next, y);
    const std::span<const Cell> shown = row_of(previous_, y);
    std::size_t drawn_until = 0;  // a wide character drawn for its left half also covers its right half
    for (std::size_t x = 0; x < row.size(); ++x) {
      if (x < drawn_until || (!whole_row && row[x] == shown[x])) continue;
      // A changed right half is drawn through its left half.
      const std::size_t base = row[x].width == 0 && x > 0 ? x - 1 : x;
      if (row[base].width == 0) continue;  // a right half without a left half
      out.write_cell(static_cast<int>(base), y, row[base]);
      drawn_until = base + std::max<std::size_t>(1, row[base].width);
    }
  }
  const bool cells_changed = redraw || !out.bytes.empty();
  if (out.style != CellStyle{}) out.bytes += sgr(CellStyle{});
  const bool cursor_changed = next.cursor != cursor_;
  const std::optional<Point> next_cursor = next.cursor;
  spare_ = std::exchange(previous_, std::move(next));
  if (!cells_changed && !cursor_changed) return {};

  std::string frame(SYNC_BEGIN);
  if (redraw) frame += CLEAR;
  if (cells_changed && (redraw || cursor_)) frame += HIDE_CURSOR;
  frame += out.bytes;
  if (next_cursor) {
    frame += move_to(next_cursor->x, next_cursor->y);
    frame += SHOW_CURSOR;
  } else if (!cells_changed) {
    frame += HIDE_CURSOR;
  }
  frame += SYNC_END;
  cursor_ = next_cursor;
  valid_ = true;
  return frame;
}

}  // namespace tui

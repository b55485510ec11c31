#include "tui/term/renderer.h"

#include <algorithm>
#include <utility>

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
    bytes += fits && is_printable(shown) ? shown : (cell.width == 2 && fits ? "\xEF\xBF\xBD " : "\xEF\xBF\xBD");
    const int next = x + (fits ? cell.width : 1);
    at = next < width ? std::optional<Point>(Point{next, y}) : std::nullopt;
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
  if (redraw) previous_ = Screen(next.width(), next.height());  // what the cleared terminal shows

  for (int y = 0; y < next.height(); ++y) {
    if (next.same_row(previous_, y)) continue;
    int drawn_until = 0;  // a wide character drawn for its left half also covers its right half
    for (int x = 0; x < next.width(); ++x) {
      if (x < drawn_until || next.at(x, y) == previous_.at(x, y)) continue;
      // A changed right half is drawn through its left half.
      const int base = next.at(x, y).width == 0 && x > 0 ? x - 1 : x;
      if (next.at(base, y).width == 0) continue;  // a right half without a left half
      out.write_cell(base, y, next.at(base, y));
      drawn_until = base + std::max<int>(1, next.at(base, y).width);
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

/*
 * Works out which cells a drawing action touches. The flood fill recolours the grid in place,
 * while the shape functions only read it and return a map from cell to line character. Every shape
 * first drops incomplete input through draws_nothing, then sends its line cells through put, where
 * get_result_char looks for a line to cross. Results can hold cells outside the grid, so bounds
 * are left to whoever applies them.
 */
#include "extras/paint/paint_drawing.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace plok::paint {

// Steps one cell at a time along the longer axis, while d tells when the shorter axis moves too.
// From (0,0) to (4,2), d starts at 0 and the walk gives (0,0), (1,1), (2,1), (3,2), (4,2). Equal
// ends give one point.
std::vector<Point> bresenham(int x0, int y0, int x1, int y1) {
  int dx = x1 - x0;
  int dy = y1 - y0;
  const int step_x = dx > 0 ? 1 : -1;
  const int step_y = dy > 0 ? 1 : -1;
  dx = std::abs(dx);
  dy = std::abs(dy);
  const bool x_major = dx > dy;
  // From here dx is the longer distance, whichever axis it came from; step_x and step_y stay tied
  // to their own axes.
  if (!x_major) std::swap(dx, dy);
  std::vector<Point> points;
  points.reserve(static_cast<std::size_t>(dx) + 1);
  int d = 2 * dy - dx;
  int minor = 0;
  for (int major = 0; major <= dx; ++major) {
    points.push_back(x_major ? Point{x0 + major * step_x, y0 + minor * step_y}
                             : Point{x0 + minor * step_x, y0 + major * step_y});
    if (d >= 0) {
      ++minor;
      d -= 2 * dx;
    }
    d += 2 * dy;
  }
  return points;
}

void fill_area(Grid& grid, Point start, Color color) {
  std::vector<Point> pending{start};
  while (!pending.empty()) {
    const Point p = pending.back();
    pending.pop_back();
    if (!inside(grid, p)) continue;
    Cell& cell = grid[p.y][p.x];
    // A cell can be pending more than once; the later visits stop here because it is no longer
    // WHITE. The test against `color` matters when filling with WHITE: without it, cells would
    // stay WHITE and be queued forever.
    if (cell.color == color || cell.color != Color::WHITE) continue;
    cell.color = color;
    pending.insert(pending.end(), {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}});
  }
}

std::string_view get_result_char(const Grid& grid, Point at, std::string_view shape_char) {
  if (!inside(grid, at)) return shape_char;
  const std::string& present = grid[at.y][at.x].ch;
  if (!is_line_char(present)) return shape_char;
  return present == shape_char ? shape_char : CROSSING_LINES;
}

namespace {

bool draws_nothing(const ShapeEnds& ends) {
  // The ends are tested for presence first, because the comparison dereferences both.
  return !ends.start || !ends.end || *ends.start == *ends.end || ends.color == Color::WHITE;
}

void put(ShapeMap& map, const Grid& grid, Point at, std::string_view shape_char) {
  map[at] = get_result_char(grid, at, shape_char);
}

// Arrows and lines run along the start's row when the horizontal distance, counted in blocks of
// two columns, is at least the vertical one; otherwise along its column.
bool runs_along_row(Point s, Point e) { return std::abs(e.x - s.x) / 2 >= std::abs(e.y - s.y); }

}  // namespace

ShapeMap get_rectangle_coords(const Grid& grid, const ShapeEnds& ends) {
  ShapeMap map;
  if (draws_nothing(ends)) return map;
  const Point s = *ends.start;
  const Point e = *ends.end;
  // Corners are crossings whatever the grid holds, and the loops below leave them out so they are
  // not overwritten. In a flat rectangle, such as (2,3) to (6,3), the four corners fall together
  // into two map entries.
  for (const Point corner : {s, e, Point{s.x, e.y}, Point{e.x, s.y}}) map[corner] = CROSSING_LINES;
  for (int x = std::min(s.x, e.x) + 1; x < std::max(s.x, e.x); ++x) {
    put(map, grid, {x, s.y}, HORIZONTAL_LINE);
    put(map, grid, {x, e.y}, HORIZONTAL_LINE);
  }
  for (int y = std::min(s.y, e.y) + 1; y < std::max(s.y, e.y); ++y) {
    put(map, grid, {s.x, y}, VERTICAL_LINE);
    put(map, grid, {e.x, y}, VERTICAL_LINE);
  }
  return map;
}

ShapeMap get_arrow_coords(const Grid& grid, const ShapeEnds& ends) {
  ShapeMap map;
  if (draws_nothing(ends)) return map;
  const Point s = *ends.start;
  const Point e = *ends.end;
  // With 5 columns and 2 rows between the ends, 5 / 2 = 2 reaches 2 and the arrow is horizontal;
  // with 3 columns, 1 does not, and it is vertical.
  if (runs_along_row(s, e)) {
    const int step = e.x > s.x ? 1 : -1;
    for (int x = s.x; x != e.x; x += step) put(map, grid, {x, s.y}, HORIZONTAL_LINE);
    // The head sits on the start's row, not at the end point itself, and replaces any line there
    // without crossing it.
    map[{e.x, s.y}] = e.x > s.x ? ARROW_RIGHT : ARROW_LEFT;
  } else {
    const int step = e.y > s.y ? 1 : -1;
    for (int y = s.y; y != e.y; y += step) put(map, grid, {s.x, y}, VERTICAL_LINE);
    map[{s.x, e.y}] = e.y > s.y ? ARROW_DOWN : ARROW_UP;
  }
  return map;
}

ShapeMap get_line_coords(const Grid& grid, const ShapeEnds& ends) {
  ShapeMap map;
  if (draws_nothing(ends)) return map;
  const Point s = *ends.start;
  const Point e = *ends.end;
  if (runs_along_row(s, e)) {
    for (int x = std::min(s.x, e.x); x <= std::max(s.x, e.x); ++x) put(map, grid, {x, s.y}, HORIZONTAL_LINE);
  } else {
    for (int y = std::min(s.y, e.y); y <= std::max(s.y, e.y); ++y) put(map, grid, {s.x, y}, VERTICAL_LINE);
  }
  return map;
}

ShapeMap shape_coords(Mode mode, const Grid& grid, const ShapeEnds& ends) {
  switch (mode) {
    case Mode::RECTANGLE: return get_rectangle_coords(grid, ends);
    case Mode::ARROW: return get_arrow_coords(grid, ends);
    case Mode::LINE: return get_line_coords(grid, ends);
    default: return {};
  }
}

}  // namespace plok::paint

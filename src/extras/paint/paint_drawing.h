#pragma once
// Drawing on a grid: the line walk, the flood fill and the three straight shapes.
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "extras/paint/paint_cell.h"

namespace plok::paint {

// The cells of a straight line from (x0, y0) to (x1, y1), both ends included, without gaps.
std::vector<Point> bresenham(int x0, int y0, int x1, int y1);

// Colours the WHITE area around `start` with `color`; characters stay. A coloured start cell,
// or WHITE as the colour, changes nothing.
void fill_area(Grid& grid, Point start, Color color);

// The character a shape with `shape_char` leaves on the cell at `at`: where two lines meet they
// cross, where they run along each other nothing changes.
std::string_view get_result_char(const Grid& grid, Point at, std::string_view shape_char);

// Where a shape puts which line character. Empty while an end is missing, when both ends are the
// same cell, or when the colour is WHITE.
using ShapeMap = std::map<Point, std::string_view>;
struct ShapeEnds {
  std::optional<Point> start;
  std::optional<Point> end;
  Color color = Color::BLACK;
};
ShapeMap get_rectangle_coords(const Grid& grid, const ShapeEnds& ends);
ShapeMap get_arrow_coords(const Grid& grid, const ShapeEnds& ends);
ShapeMap get_line_coords(const Grid& grid, const ShapeEnds& ends);
// The shape of a shape mode; empty for the other modes.
ShapeMap shape_coords(Mode mode, const Grid& grid, const ShapeEnds& ends);

}  // namespace plok::paint

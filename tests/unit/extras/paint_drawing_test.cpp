/*
 * Checks how a paint board is drawn on: rasterised lines, flood fill, the rule that merges a new
 * line character with what a cell already holds, and rectangles, arrows and lines. Text pictures
 * become boards through grid_from, and colors_of turns a filled board back into text. A Point
 * holds the column first, while a grid is indexed by row first. fill_area changes the grid it is
 * given; the shape functions return a map from points to characters, compared whole, so an extra
 * cell fails as surely as a missing one.
 */
#include "extras/paint/paint_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plok::paint {
namespace {

using Points = std::vector<Point>;

struct LineCase {
  Point to;
  Points expected;
};

TEST(Bresenham, WalksEveryOctantWithoutGapsBothEndsIncluded) {
  // Lists are compared in order, so each walk must start at the origin. For the end (4, 2) the
  // exact row at column 1 is 0.5 and the walk takes 1; at column 3 it is 1.5 and the walk takes 2:
  // halves go away from the start.
  const std::vector<LineCase> cases = {
      {{4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {{5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {{2, 5}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
      {{-2, 5}, {{0, 0}, {0, 1}, {-1, 2}, {-1, 3}, {-2, 4}, {-2, 5}}},
      {{-5, 2}, {{0, 0}, {-1, 0}, {-2, 1}, {-3, 1}, {-4, 2}, {-5, 2}}},
      {{-5, -2}, {{0, 0}, {-1, 0}, {-2, -1}, {-3, -1}, {-4, -2}, {-5, -2}}},
      {{-2, -5}, {{0, 0}, {0, -1}, {-1, -2}, {-1, -3}, {-2, -4}, {-2, -5}}},
      {{2, -5}, {{0, 0}, {0, -1}, {1, -2}, {1, -3}, {2, -4}, {2, -5}}},
      {{5, -2}, {{0, 0}, {1, 0}, {2, -1}, {3, -1}, {4, -2}, {5, -2}}},
      {{3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},  // a tie: y is the major axis
      {{0, 3}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
      {{0, 0}, {{0, 0}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bresenham(0, 0, c.to.x, c.to.y), c.expected) << c.to.x << "," << c.to.y;
  }
  // The difference is (4, 2) again, so the points are those of the first case moved by (10, 5).
  EXPECT_EQ(bresenham(10, 5, 14, 7), (Points{{10, 5}, {11, 6}, {12, 6}, {13, 7}, {14, 7}}));
}

// Each string becomes one row, so the character at rows[y][x] ends up at Point {x, y}. Widths are
// not checked: the pictures must be rectangular.
Grid grid_from(const std::vector<std::string>& rows) {
  // "#" is a BLACK cell, "|" a vertical line, "-" a horizontal line, anything else paper.
  Grid grid;
  for (const auto& row : rows) {
    Row cells;
    for (const char c : row) {
      if (c == '#') cells.push_back({Color::BLACK, ""});
      else if (c == '|') cells.push_back({Color::BLACK, std::string(VERTICAL_LINE)});
      else if (c == '-') cells.push_back({Color::BLACK, std::string(HORIZONTAL_LINE)});
      else cells.push_back({});
    }
    grid.push_back(cells);
  }
  return grid;
}

// Only the colour is looked at, never the character; every colour other than white and red shows
// as '#'.
std::vector<std::string> colors_of(const Grid& grid) {
  std::vector<std::string> rows;
  for (const auto& row : grid) {
    std::string s;
    for (const auto& cell : row) s += cell.color == Color::WHITE ? '.' : cell.color == Color::RED ? 'r' : '#';
    rows.push_back(s);
  }
  return rows;
}

TEST(FillArea, FillsTheWhiteAreaUpToColouredCellsOnly) {
  // Column 2 and row 2 wall off a 2 x 2 white area at the top left. The white cells beyond the
  // wall must stay white.
  Grid grid = grid_from({"..#..", "..#..", "###..", "....."});
  fill_area(grid, {0, 0}, Color::RED);
  EXPECT_EQ(colors_of(grid), (std::vector<std::string>{"rr#..", "rr#..", "###..", "....."}));
}

TEST(FillArea, ChangesNothingFromAColouredCellOrWithWhiteOrOutside) {
  const Grid before = grid_from({"..#..", "....."});
  for (const auto& [start, color] : std::vector<std::pair<Point, Color>>{
           {{2, 0}, Color::RED}, {{0, 0}, Color::WHITE}, {{-1, 0}, Color::RED}, {{9, 9}, Color::RED}}) {
    // fill_area works in place, so each case needs its own copy.
    Grid grid = before;
    fill_area(grid, start, color);
    EXPECT_EQ(grid, before) << start.x << "," << start.y;
  }
}

TEST(FillArea, KeepsCharacters) {
  Grid grid = blank_grid(1, 3);
  // The cell is still white although it holds a character, so the fill must enter it and change
  // the colour alone.
  grid[0][1].ch = "x";
  fill_area(grid, {0, 0}, Color::GREEN);
  EXPECT_EQ(grid[0][1], (Cell{Color::GREEN, "x"}));
}

TEST(CrossingRule, CrossesOtherLinesAndRunsAlongEqualOnes) {
  const Grid grid = grid_from({"|-#."});
  EXPECT_EQ(get_result_char(grid, {0, 0}, HORIZONTAL_LINE), CROSSING_LINES);
  EXPECT_EQ(get_result_char(grid, {1, 0}, HORIZONTAL_LINE), HORIZONTAL_LINE);
  EXPECT_EQ(get_result_char(grid, {0, 0}, VERTICAL_LINE), VERTICAL_LINE);
  // A coloured cell without a character is no line, so nothing is crossed there.
  EXPECT_EQ(get_result_char(grid, {2, 0}, VERTICAL_LINE), VERTICAL_LINE);
  EXPECT_EQ(get_result_char(grid, {3, 0}, ARROW_UP), ARROW_UP);
}

ShapeEnds ends(Point s, Point e, Color color = Color::BLACK) { return {s, e, color}; }

TEST(Shapes, DrawNothingWithoutTwoDifferentEndsOrInWhite) {
  const Grid grid = blank_grid(5, 10);
  // The three functions share one signature, which lets the list hold them as plain function
  // pointers.
  for (const auto& shape : {get_rectangle_coords, get_arrow_coords, get_line_coords}) {
    EXPECT_TRUE(shape(grid, {std::nullopt, Point{1, 1}, Color::BLACK}).empty());
    EXPECT_TRUE(shape(grid, {Point{1, 1}, std::nullopt, Color::BLACK}).empty());
    EXPECT_TRUE(shape(grid, ends({1, 1}, {1, 1})).empty());
    EXPECT_TRUE(shape(grid, ends({1, 1}, {4, 3}, Color::WHITE)).empty());
  }
}

TEST(Shapes, RectangleHasCrossingCornersAndCrossesExistingLines) {
  // A vertical line at column 3 runs through the rectangle's top and bottom edges; a
  // horizontal one lies along the top edge at column 2.
  const Grid grid = grid_from({"..-|..", "...|..", "...|.."});
  // The ends come bottom right first, so the corners have to be put in order. Only the 14 border
  // cells are in the map; the line inside, at (3, 1), is left out.
  const ShapeMap map = get_rectangle_coords(grid, ends({5, 2}, {0, 0}));
  const ShapeMap expected = {
      {{0, 0}, CROSSING_LINES}, {{5, 2}, CROSSING_LINES}, {{5, 0}, CROSSING_LINES}, {{0, 2}, CROSSING_LINES},
      {{1, 0}, HORIZONTAL_LINE}, {{2, 0}, HORIZONTAL_LINE}, {{3, 0}, CROSSING_LINES}, {{4, 0}, HORIZONTAL_LINE},
      {{1, 2}, HORIZONTAL_LINE}, {{2, 2}, HORIZONTAL_LINE}, {{3, 2}, CROSSING_LINES}, {{4, 2}, HORIZONTAL_LINE},
      {{0, 1}, VERTICAL_LINE},   {{5, 1}, VERTICAL_LINE},
  };
  EXPECT_EQ(map, expected);
}

TEST(Shapes, ArrowsAndLinesRunAlongTheStartsRowOrColumn) {
  const Grid grid = blank_grid(8, 12);
  // Four columns are two blocks: at least the vertical distance of 2, so along the row.
  EXPECT_EQ(get_arrow_coords(grid, ends({2, 3}, {6, 5})),
            (ShapeMap{{{2, 3}, HORIZONTAL_LINE}, {{3, 3}, HORIZONTAL_LINE}, {{4, 3}, HORIZONTAL_LINE},
                      {{5, 3}, HORIZONTAL_LINE}, {{6, 3}, ARROW_RIGHT}}));
  EXPECT_EQ(get_arrow_coords(grid, ends({4, 3}, {1, 3})),
            (ShapeMap{{{4, 3}, HORIZONTAL_LINE}, {{3, 3}, HORIZONTAL_LINE}, {{2, 3}, HORIZONTAL_LINE},
                      {{1, 3}, ARROW_LEFT}}));
  // Three columns are one block, less than 2 rows: along the column, the end projected onto it.
  EXPECT_EQ(get_arrow_coords(grid, ends({2, 3}, {5, 1})),
            (ShapeMap{{{2, 3}, VERTICAL_LINE}, {{2, 2}, VERTICAL_LINE}, {{2, 1}, ARROW_UP}}));
  EXPECT_EQ(get_arrow_coords(grid, ends({2, 3}, {2, 5})),
            (ShapeMap{{{2, 3}, VERTICAL_LINE}, {{2, 4}, VERTICAL_LINE}, {{2, 5}, ARROW_DOWN}}));
  // Three columns are one block, equal to the one row of distance: a tie goes along the row.
  EXPECT_EQ(get_line_coords(grid, ends({6, 2}, {3, 3})),
            (ShapeMap{{{3, 2}, HORIZONTAL_LINE}, {{4, 2}, HORIZONTAL_LINE}, {{5, 2}, HORIZONTAL_LINE},
                      {{6, 2}, HORIZONTAL_LINE}}));
  EXPECT_EQ(get_line_coords(grid, ends({1, 4}, {0, 2})),
            (ShapeMap{{{1, 2}, VERTICAL_LINE}, {{1, 3}, VERTICAL_LINE}, {{1, 4}, VERTICAL_LINE}}));
}

TEST(Shapes, LineCrossesALineAcrossItAndRunsAlongAnEqualOne) {
  // Column 1 reads '-', '|', '-' downwards, so the vertical line crosses, runs along, then crosses
  // again.
  const Grid grid = grid_from({".-.", "-|-", ".-."});
  EXPECT_EQ(get_line_coords(grid, ends({1, 0}, {1, 2})),
            (ShapeMap{{{1, 0}, CROSSING_LINES}, {{1, 1}, VERTICAL_LINE}, {{1, 2}, CROSSING_LINES}}));
}

}  // namespace
}  // namespace plok::paint

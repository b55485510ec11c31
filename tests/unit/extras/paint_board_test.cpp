/*
 * Drives a paint board the way the screen does, with mouse events and typed characters, and
 * compares the grid afterwards. Most tests share a fixture whose board has 8 rows and 20 columns;
 * its helpers send whole clicks or drags and read the result back as coloured points or as a row
 * of text. Mode and colour have to be set before the input they should affect, and typing also
 * needs a click first to place the cursor. The last test runs the cursor's blink thread and checks
 * that it ends.
 */
#include "extras/paint/paint_board.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "extras/paint/paint_object_stream.h"
#include "test_deadline.h"

namespace plok::paint {
namespace {

using tui::MouseEvent;
using tui::MouseEventType;

// The position inside the event stays 0, 0 because the handler takes the board cell as separate
// arguments.
MouseEvent event(MouseEventType type) { return MouseEvent{type, tui::MouseButton::Left, 0, 0, 0}; }

struct BoardTest : ::testing::Test {
  // blank_grid takes rows before columns, while points and handler calls put x first.
  PaintBoard board{blank_grid(8, 20), "unused.paint"};

  void click(int x, int y) {
    board.mouse_handler(event(MouseEventType::Down), x, y);
    board.mouse_handler(event(MouseEventType::Up), x, y);
  }
  // One Drag event jumps straight to the target, so whatever lies between is left to the board to
  // work out.
  void drag(Point from, Point to) {
    board.mouse_handler(event(MouseEventType::Down), from.x, from.y);
    board.mouse_handler(event(MouseEventType::Drag), to.x, to.y);
    board.mouse_handler(event(MouseEventType::Up), to.x, to.y);
  }
  // The coloured cells as points.
  std::set<Point> inked() const {
    // Only the colour counts here: a character in a white cell is not reported.
    std::set<Point> points;
    for (int y = 0; y < grid_height(board.board); ++y) {
      for (int x = 0; x < grid_width(board.board); ++x) {
        if (board.board[y][x].color != Color::WHITE) points.insert({x, y});
      }
    }
    return points;
  }
  std::string text_row(int y) const {
    std::string s;
    // An empty cell becomes a dot, which keeps it apart from a typed blank.
    for (const auto& cell : board.board[y]) s += cell.ch.empty() ? "." : cell.ch;
    return s;
  }
};

// Blocks start on even columns: x 7 paints 6 and 7, x 8 paints 8 and 9.
TEST_F(BoardTest, AClickPaintsTheBlockOfTwoCells) {
  click(7, 1);
  EXPECT_EQ(inked(), (std::set<Point>{{6, 1}, {7, 1}}));
  click(8, 2);
  EXPECT_EQ(inked(), (std::set<Point>{{6, 1}, {7, 1}, {8, 2}, {9, 2}}));
  EXPECT_FALSE(board.old_xy.has_value());
}

// The walk goes in blocks and changes one axis at a time: (10,5), (10,6), (12,6), (12,7), (14,7).
// Each stop inks two cells, ten in all.
TEST_F(BoardTest, AQuickDragPaintsTheWalkedCellsWithoutGaps) {
  board.mouse_handler(event(MouseEventType::Down), 10, 5);
  board.mouse_handler(event(MouseEventType::Drag), 14, 7);
  EXPECT_EQ(board.old_xy, (Point{14, 7}));
  board.mouse_handler(event(MouseEventType::Up), 14, 7);
  EXPECT_EQ(inked(), (std::set<Point>{{10, 5}, {11, 5}, {10, 6}, {11, 6}, {12, 6}, {13, 6}, {12, 7}, {13, 7},
                                      {14, 7}, {15, 7}}));
}

// Without a fresh start on Down, the click would be joined to (0,1) by a trail of inked cells.
TEST_F(BoardTest, AStrokeReleasedOffTheBoardDoesNotJoinTheNextOne) {
  board.mouse_handler(event(MouseEventType::Down), 0, 0);
  board.mouse_handler(event(MouseEventType::Drag), 0, 1);  // the release goes elsewhere
  click(10, 6);
  EXPECT_EQ(inked(), (std::set<Point>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {10, 6}, {11, 6}}));
}

TEST_F(BoardTest, PaintingWithWhiteErasesAndTheWheelUndoesOneStep) {
  click(4, 4);
  board.current_color = Color::WHITE;
  const Grid painted = board.board;
  click(5, 4);
  EXPECT_TRUE(inked().empty());
  // Erasing leaves a default cell, with no character either.
  EXPECT_EQ(board.board[4][4], Cell{});
  board.mouse_handler(event(MouseEventType::ScrollUp), 0, 0);
  EXPECT_EQ(board.board, painted);
  board.mouse_handler(event(MouseEventType::ScrollDown), 0, 0);
  EXPECT_EQ(board.board, painted) << "only one undo step";
}

// The block would cover columns 4 and 5, but 5 is off the board; it must not shift left onto 3.
TEST_F(BoardTest, BlockOnTheLastColumnOfAnOddBoardPaintsOneCell) {
  PaintBoard odd(blank_grid(2, 5), "x.paint");
  odd.mouse_handler(event(MouseEventType::Down), 4, 0);
  odd.mouse_handler(event(MouseEventType::Up), 4, 0);
  EXPECT_EQ(odd.board[0][4].color, Color::BLACK);
  EXPECT_EQ(odd.board[0][3].color, Color::WHITE);
}

TEST_F(BoardTest, FillModeFillsOnEveryEvent) {
  board.set_mode(Mode::FILL);
  board.current_color = Color::GREEN;
  // Down alone fills all 160 cells, without waiting for the release.
  board.mouse_handler(event(MouseEventType::Down), 0, 0);
  EXPECT_EQ(inked().size(), 8u * 20u);
  board.mouse_handler(event(MouseEventType::ScrollUp), 0, 0);
  EXPECT_TRUE(inked().empty());
}

TEST_F(BoardTest, ShapesAreDrawnOnMouseUpOnlyAndNotWhenReleasedOnTheStart) {
  board.set_mode(Mode::LINE);
  board.mouse_handler(event(MouseEventType::Down), 2, 2);
  board.mouse_handler(event(MouseEventType::Drag), 8, 3);
  EXPECT_TRUE(inked().empty());
  // The line is snapped to its longer axis: from (2,2) to (8,3) it stays in row 2 and covers x 2
  // to 8, seven cells.
  EXPECT_EQ(board.shape_map().size(), 7u) << "the preview";
  board.mouse_handler(event(MouseEventType::Up), 8, 3);
  EXPECT_EQ(text_row(2), "..───────...........");
  EXPECT_FALSE(board.shape_start.has_value());
  EXPECT_FALSE(board.shape_end.has_value());

  const Grid before = board.board;
  board.set_mode(Mode::RECTANGLE);
  drag({5, 5}, {5, 5});
  EXPECT_EQ(board.board, before);

  board.set_mode(Mode::RECTANGLE);
  drag({4, 1}, {6, 3});
  EXPECT_EQ(text_row(1), "....┼─┼.............");
  // The rectangle's sides at x 4 and 6 meet the line already in row 2 and become crossings, while
  // x 5 between them keeps the line.
  EXPECT_EQ(text_row(2), "..──┼─┼──...........") << "the edges cross the line";
  EXPECT_EQ(text_row(3), "....┼─┼.............");
}

TEST_F(BoardTest, TypingNeedsTextModeAndACursor) {
  board.add_char(U'a');
  board.set_mode(Mode::TEXT);
  // Text mode is on now, but nothing has been clicked, so there is still no cursor to type at.
  board.add_char(U'a');
  board.paste(U"xy");
  EXPECT_TRUE(inked().empty());
  EXPECT_EQ(text_row(0), "....................");

  click(15, 0);
  board.current_color = Color::RED;
  // Tab and é are not typed; Ö passes as a capital of ö; the no-break space types a blank.
  for (const char32_t c : std::u32string(U"Ab\t\u00e9\u00d6\u00a0cd")) board.add_char(c);
  // From column 15 the accepted characters land on 15 to 19; c takes the last column and d then
  // overwrites it.
  EXPECT_EQ(text_row(0), "...............AbÖ d") << "the cursor stays in the last column";
  // The blank is stored in white although red is the current colour.
  EXPECT_EQ(board.board[0][18], (Cell{Color::WHITE, " "}));
  EXPECT_EQ(board.board[0][19], (Cell{Color::RED, "d"}));
  board.restore();
  EXPECT_EQ(text_row(0), "...............AbÖ c") << "each typed character is one undo step";
}

TEST_F(BoardTest, BackspaceDeleteAndArrowsInTextMode) {
  board.set_mode(Mode::TEXT);
  click(0, 0);
  board.backspace();
  EXPECT_EQ(board.cursor_pos, (Point{0, 0})) << "column 0";
  board.add_char(U'a');
  board.add_char(U'b');
  board.backspace();
  EXPECT_EQ(text_row(0).substr(0, 3), "a..");
  EXPECT_EQ(board.cursor_pos, (Point{1, 0}));
  board.move_cursor(-1, 0);
  // Deleting clears the cell under the cursor and leaves the cursor where it is, unlike backspace,
  // which steps left first.
  board.delete_char();
  EXPECT_EQ(text_row(0).substr(0, 3), "...");
  EXPECT_EQ(board.cursor_pos, (Point{0, 0}));
  board.move_cursor(-1, -1);
  EXPECT_EQ(board.cursor_pos, (Point{0, 0}));
  for (int i = 0; i < 30; ++i) board.move_cursor(1, 1);
  EXPECT_EQ(board.cursor_pos, (Point{19, 7}));
}

TEST_F(BoardTest, PasteFollowsLinesFromTheStartColumnWithOneUndoStep) {
  board.set_mode(Mode::TEXT);
  click(3, 2);
  board.paste(U"ab\ncd");
  EXPECT_EQ(text_row(2), "...ab...............");
  EXPECT_EQ(text_row(3), "...cd...............");
  // The first paste left the cursor at (5,3), so column 5 is the new start column and two rows
  // down is row 5.
  board.paste(U"\r\nz");
  EXPECT_EQ(text_row(5), ".....z..............") << "CR LF moves down two rows";
  board.restore();
  EXPECT_EQ(text_row(2), "...ab...............");
  EXPECT_EQ(text_row(5), "....................");

  board.cursor_pos = Point{0, 6};
  board.paste(U"1\n2\n3\n4");
  EXPECT_EQ(text_row(6), "1...................");
  EXPECT_EQ(text_row(7), "2...................") << "the paste ends at the last row";
}

TEST(BoardBlink, SwitchesTheCursorInTextModeAndEndsOnQuit) {
  std::mutex mutex;
  std::vector<std::string> styles;
  // Declared after the mutex and the list, the board is destroyed before them if an assertion
  // returns early, so the callback does not outlive what it captures.
  auto board = std::make_unique<PaintBoard>(blank_grid(2, 2), "x.paint");
  const std::string initial = board->current_cursor_style();
  board->set_mode(Mode::TEXT);
  // The callback uses a plain pointer because reset() empties the unique_ptr before the destructor
  // joins the thread.
  PaintBoard* const blinking = board.get();
  board->start_cursor_blink([&mutex, &styles, blinking] {
    const std::lock_guard lock(mutex);
    styles.push_back(blinking->current_cursor_style());
  });
  const auto deadline = std::chrono::steady_clock::now() + test_support::DEADLINE;
  for (;;) {
    {
      const std::lock_guard lock(mutex);
      if (styles.size() >= 2) break;
    }
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  board->request_quit();
  EXPECT_TRUE(board->quit_request());
  board.reset();  // joins the thread, which must have ended
  // The list is read without the lock because the thread that wrote it has been joined.
  EXPECT_EQ(styles[0], "#aaa bg:#555");
  EXPECT_EQ(styles[1], "#555 bg:#aaa");
  EXPECT_NE(initial, styles[0]);
}

}  // namespace
}  // namespace plok::paint

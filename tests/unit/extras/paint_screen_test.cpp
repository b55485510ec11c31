/*
 * Drives the paint screen without a terminal. A board is built, the fragments of its tool bar,
 * close button and help line are fetched, and their mouse handlers are called directly with
 * made-up events; the effect is then read from the board they share. Fetched fragments and cells
 * show the board as it was at the time of the call, so a test fetches them again to see a later
 * state. The last tests check how create_board sizes a new grid, picks the path to save to and
 * refuses files it cannot read.
 */
#include "extras/paint/paint_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "extras/paint/paint_file.h"
#include "extras/paint/paint_object_stream.h"
#include "unit/util/temp_dir.h"

namespace plok::paint {
namespace {

using tui::MouseEvent;
using tui::MouseEventType;

// A left-button event at position 0, 0, for handlers that belong to a fragment and need no
// position.
MouseEvent event(MouseEventType type) { return MouseEvent{type, tui::MouseButton::Left, 0, 0, 0}; }

// The fragment that shows `text`; fails the test when there is none.
const tui::Fragment& fragment_with(const tui::Fragments& fragments, std::u32string_view text) {
  // The first match wins. The result refers into `fragments`, so it is valid only while that list
  // lives.
  for (const auto& f : fragments) {
    if (f.text.find(text) != std::u32string::npos) return f;
  }
  // ADD_FAILURE marks the test as failed but does not stop it, so a reference still has to be
  // returned; the static empty fragment outlives the call.
  ADD_FAILURE() << "no fragment shows " << base::to_utf8(text);
  static const tui::Fragment none;
  return none;
}

TEST(PaintScreen, ModeButtonsTakeAnyEventSwatchesOnlyTheRelease) {
  const auto board = std::make_shared<PaintBoard>(blank_grid(2, 4), "pic.paint");
  auto bar = get_statusbar_top_left_text(board);
  EXPECT_EQ(fragment_with(bar, U"pic.paint").style, "class:statusbar");
  EXPECT_EQ(fragment_with(bar, U"Draw Block").text, U" [x] Draw Block ");
  fragment_with(bar, U"Text").mouse_handler(event(MouseEventType::ScrollDown));
  EXPECT_EQ(board->current_mode(), Mode::TEXT);

  // The fourth swatch row fragment group is RED's (BLACK, GRAY, WHITE, BROWN, RED).
  std::vector<const tui::Fragment*> red;
  // The pointers refer into `bar` and dangle once `bar` is assigned again below, so `red` must not
  // be used after that.
  for (const auto& f : bar) {
    if (f.style == "bg:#c00") red.push_back(&f);
  }
  ASSERT_EQ(red.size(), 1u);
  red[0]->mouse_handler(event(MouseEventType::Down));
  EXPECT_EQ(board->current_color, Color::BLACK);
  red[0]->mouse_handler(event(MouseEventType::Up));
  EXPECT_EQ(board->current_color, Color::RED);
  bar = get_statusbar_top_left_text(board);
  EXPECT_EQ(fragment_with(bar, U" [x] Text ").style, "class:item");
  int borders = 0;
  // The comparison counts as 0 or 1, so the sum is the number of border fragments.
  for (const auto& f : bar) borders += f.style == "class:border";
  EXPECT_EQ(borders, 4) << "top, two sides and bottom of the current colour only";
}

TEST(PaintScreen, CloseButtonQuitsButNotItsLeadingBlank) {
  const auto board = std::make_shared<PaintBoard>(blank_grid(1, 2), "pic.paint");
  const auto close = get_statusbar_top_right_text(board);
  ASSERT_EQ(close.at(0).text, U" ");
  // The two events that must not quit come first: once the quit request is set, a wrong reaction
  // to them could no longer be seen.
  close[0].mouse_handler(event(MouseEventType::Down));
  EXPECT_FALSE(board->quit_request());
  fragment_with(close, U"Close [x]").mouse_handler(event(MouseEventType::Up));
  EXPECT_FALSE(board->quit_request());
  fragment_with(close, U"Close [x]").mouse_handler(event(MouseEventType::Down));
  EXPECT_TRUE(board->quit_request());
}

MouseEvent event_at(MouseEventType type, int x, int y) { return MouseEvent{type, tui::MouseButton::Left, x, y, 0}; }

TEST(PaintScreen, BoardCellsShowPaperInkTheCursorAndTheShapePreview) {
  auto board = std::make_shared<PaintBoard>(blank_grid(2, 6), "pic.paint");
  // Cells are indexed [row][column]. With an empty string the cell is a block filled with its
  // colour; with a character the colour becomes the ink on white paper.
  board->board[0][0] = {Color::RED, ""};
  board->board[0][1] = {Color::BLUE, "a"};
  board->board[0][2] = {Color::WHITE, "\x1b"};  // a control character from a file
  board->board[0][3] = {Color::WHITE, "\xe6\xbc\xa2"};  // a wide character
  BoardControl control(board);
  auto content = control.create_content(6, 2);
  ASSERT_EQ(content.line_count, 2u);
  auto cells = content.get_line(0);
  ASSERT_EQ(cells.size(), 6u) << "one fragment per cell";
  EXPECT_EQ(cells[0].style, "bg:#c00");
  EXPECT_EQ(cells[0].text, U" ");
  EXPECT_EQ(cells[1].style, "bg:#fff #00c");
  // Both the control character and the wide one are replaced by a question mark, which keeps every
  // cell one column wide. A character two columns wide would push the rest of the row to the
  // right.
  EXPECT_EQ(cells[2].text, U"?");
  EXPECT_EQ(cells[3].text, U"?");
  // The range is half open: from column 1 up to but not including column 3, which gives columns 1
  // and 2.
  const auto piece = content.get_line_piece(0, 1, 3);
  ASSERT_EQ(piece.size(), 2u) << "only the columns asked for";
  EXPECT_EQ(piece[0].style, cells[1].style);

  control.mouse_handler(event_at(MouseEventType::Down, 0, 1));  // cell (0, 1) paints its block
  // Column 1 is checked although column 0 was pressed, because a block covers a pair of columns.
  EXPECT_EQ(board->board[1][1].color, Color::BLACK);

  board->set_mode(Mode::RECTANGLE);
  // Point takes the column first, the other way round from board[row][column]. The rectangle spans
  // columns 2 to 4 and rows 0 to 1, so row 0 shows a corner in column 2 and a plain edge in column
  // 3.
  board->shape_start = Point{2, 0};
  board->shape_end = Point{4, 1};
  cells = control.create_content(6, 2).get_line(0);
  EXPECT_EQ(cells[2].text, U"┼");
  EXPECT_EQ(cells[3].text, U"─");
  EXPECT_EQ(cells[3].style, "bg:#fff #333");

  board->set_mode(Mode::TEXT);
  board->cursor_pos = Point{5, 0};
  cells = control.create_content(6, 2).get_line(0);
  EXPECT_EQ(cells[5].style, board->current_cursor_style());
}

// Released on the help line, or on the board window below the grid, a stroke ends: the shape is
// drawn as previewed and no preview is left.
TEST(PaintScreen, AShapeReleasedOffTheGridIsDrawnAsPreviewed) {
  auto board = std::make_shared<PaintBoard>(blank_grid(4, 8), "pic.paint");
  BoardControl control(board);
  const auto help = get_statusbar_bottom_text(board);
  const std::vector<std::pair<const char*, std::function<void()>>> releases = {
      {"on the help line's text", [&] { help.front().mouse_handler(event(MouseEventType::Up)); }},
      {"on the help line past its text", [&] { help.back().mouse_handler(event(MouseEventType::Up)); }},
      {"below the grid", [&] { control.mouse_handler(event_at(MouseEventType::Up, 8, 3)); }},
  };
  // Each way of letting go starts from a blank grid and a new stroke: a press at column 1 of row
  // 2, then a drag to column 6. The finished line must fill columns 1 to 6 and leave column 7
  // empty.
  for (const auto& [where, release] : releases) {
    board->board = blank_grid(4, 8);
    board->set_mode(Mode::LINE);
    control.mouse_handler(event_at(MouseEventType::Down, 1, 2));
    control.mouse_handler(event_at(MouseEventType::Drag, 6, 2));
    // A drag over the help line must not move the end of the shape, which stays at column 6.
    help.front().mouse_handler(event(MouseEventType::Drag));
    release();
    EXPECT_FALSE(board->shape_start || board->shape_end) << where;
    for (int x = 1; x <= 6; ++x) EXPECT_EQ(board->board[2][x].ch, HORIZONTAL_LINE) << where << " x " << x;
    EXPECT_EQ(board->board[2][7].ch, "") << where;
    // The cell is read through the control as well, since a leftover preview would show in the
    // rendered content and not in the grid.
    EXPECT_EQ(control.create_content(8, 4).get_line(2)[7].text, U" ") << where << ": no preview left";
  }
}

TEST(PaintScreen, HelpLineShowsAFailedSave) {
  TempDir dir;
  // The directory "missing" is never created, so the first save fails. The error then takes the
  // place of the key hints, until a successful save empties the message and the hints return.
  const auto board = std::make_shared<PaintBoard>(blank_grid(1, 2), dir / "missing/pic.paint");
  EXPECT_EQ(base::to_utf8(get_statusbar_bottom_text(board).at(0).text),
            " Esc = Exit | Ctrl+S = Save | Ctrl+A = Export to ASCII | Scroll = Undo");
  board->save();
  EXPECT_NE(base::to_utf8(get_statusbar_bottom_text(board).at(0).text).find("No such file or directory"),
            std::string::npos);
  board->file_path = dir / "pic.paint";
  board->save();
  EXPECT_TRUE(board->message.empty());
  EXPECT_EQ(get_statusbar_bottom_text(board).at(0).text.substr(0, 4), U" Esc");
}

TEST(CreateBoard, NewBoardsFillTheTerminalBelowTheToolBarInWholeBlocks) {
  TempDir dir;
  const auto board = create_board(dir / "new.paint", 24, 80);
  // Of 24 rows 17 go to the grid, so 7 are kept for the rest of the screen. An odd width is
  // rounded up to whole blocks of two columns: 81 becomes 82.
  EXPECT_EQ(grid_height(board->board), 17);
  EXPECT_EQ(grid_width(board->board), 80);
  EXPECT_EQ(grid_width(create_board(dir / "new.paint", 24, 81)->board), 82);
  EXPECT_EQ(board->old_board, board->board);
  EXPECT_EQ(board->current_mode(), Mode::BLOCK);
  EXPECT_EQ(board->current_color, Color::BLACK);
  // Saving a board made for a ".paint.txt" name goes to the ".paint" file, which reads back.
  EXPECT_EQ(create_board(dir / "new.paint.txt", 24, 80)->file_path, dir / "new.paint");
}

TEST(CreateBoard, ReadsSavedAndImportedBoardsAndRefusesDamagedOnes) {
  TempDir dir;
  Grid grid = blank_grid(2, 2);
  grid[1][0] = {Color::PINK, "q"};
  // save_board returns a value only on failure, so an empty result means the file was written.
  // Reading it back keeps the saved size of 2 by 2 and ignores the terminal size.
  ASSERT_FALSE(save_board(dir / "a.paint", grid).has_value());
  EXPECT_EQ(create_board(dir / "a.paint", 24, 80)->board, grid);

  dir.write("b.paint.txt", "x\n");
  const auto imported = create_board(dir / "b.paint.txt", 24, 80);
  // The single character is padded with an empty cell to a whole block, and the final line break
  // adds no second row.
  EXPECT_EQ(imported->board, (Grid{{Cell{Color::BLACK, "x"}, Cell{}}}));
  EXPECT_EQ(imported->file_path, dir / "b.paint");

  // Damaged content and a directory in place of a file must both throw. A blank board instead
  // would let a later save write over the damaged file.
  dir.write("c.paint", "BZh91AY&SY");
  EXPECT_THROW(create_board(dir / "c.paint", 24, 80), PaintFormatError);
  std::filesystem::create_directory(dir / "d.paint");
  EXPECT_THROW(create_board(dir / "d.paint", 24, 80), PaintFormatError);
}

}  // namespace
}  // namespace plok::paint

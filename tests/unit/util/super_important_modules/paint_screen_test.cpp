/*
 * Checks the paint editor's screen: the tool bar, the close button, the grid of cells, the help
 * line and the creation of a board from a path. The drawing functions return styled text
 * fragments, some with a mouse handler that acts on the shared board. Tests call these handlers
 * directly, look at the board, and draw again, because fragments are a snapshot and do not follow
 * later changes.
 */
#include "util/super_important_modules/paint_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "../temp_dir.h"
#include "base/utf8.h"
#include "util/super_important_modules/paint_file.h"
#include "util/super_important_modules/paint_object_stream.h"

namespace plok::paint {
namespace {

using tui::MouseEvent;
using tui::MouseEventType;

// Position and modifiers stay zero, so a handler tested with this has to know its button or cell
// by itself.
MouseEvent event(MouseEventType type) { return MouseEvent{type, tui::MouseButton::Left, 0, 0, 0}; }

// The fragment that shows `text`; fails the test when there is none.
const tui::Fragment& fragment_with(const tui::Fragments& fragments, std::u32string_view text) {
  // Returns the first match as a reference into the caller's list, so that list must outlive the
  // use of the result.
  for (const auto& f : fragments) {
    if (f.text.find(text) != std::u32string::npos) return f;
  }
  ADD_FAILURE() << "no fragment shows " << base::to_utf8(text);
  // Static, so that the reference stays valid after a failed search and the test can report it
  // without crashing.
  static const tui::Fragment none;
  return none;
}

TEST(PaintScreen, ModeButtonsTakeAnyEventSwatchesOnlyTheRelease) {
  const auto board = std::make_shared<Board>(blank_grid(2, 4), "pic.paint");
  auto bar = get_statusbar_top_left_text(board);
  EXPECT_EQ(fragment_with(bar, U"pic.paint").style, "class:statusbar");
  EXPECT_EQ(fragment_with(bar, U"Draw Block").text, U" [x] Draw Block ");
  // Even a scroll event switches the mode, whereas the swatch below ignores the press and takes
  // the colour on release.
  fragment_with(bar, U"Text").mouse_handler(event(MouseEventType::ScrollDown));
  EXPECT_EQ(board->current_mode(), Mode::TEXT);

  // The fourth swatch row fragment group is RED's (BLACK, GRAY, WHITE, BROWN, RED).
  std::vector<const tui::Fragment*> red;
  for (const auto& f : bar) {
    if (f.style == "bg:#c00") red.push_back(&f);
  }
  // Exactly one fragment may have this background while the current colour is still black, which
  // makes the index below valid.
  ASSERT_EQ(red.size(), 1u);
  red[0]->mouse_handler(event(MouseEventType::Down));
  EXPECT_EQ(board->current_color, Color::BLACK);
  red[0]->mouse_handler(event(MouseEventType::Up));
  EXPECT_EQ(board->current_color, Color::RED);
  // The bar is built again because the old fragments still show the mark on the former mode.
  bar = get_statusbar_top_left_text(board);
  EXPECT_EQ(fragment_with(bar, U" [x] Text ").style, "class:item");
  int borders = 0;
  for (const auto& f : bar) borders += f.style == "class:border";
  EXPECT_EQ(borders, 4) << "top, two sides and bottom of the current colour only";
}

// The close button reacts to the press, not to the release, and the blank in front of it has a
// handler that does nothing.
TEST(PaintScreen, CloseButtonQuitsButNotItsLeadingBlank) {
  const auto board = std::make_shared<Board>(blank_grid(1, 2), "pic.paint");
  const auto close = get_statusbar_top_right_text(board);
  ASSERT_EQ(close.at(0).text, U" ");
  close[0].mouse_handler(event(MouseEventType::Down));
  EXPECT_FALSE(board->quit_request());
  fragment_with(close, U"Close [x]").mouse_handler(event(MouseEventType::Up));
  EXPECT_FALSE(board->quit_request());
  fragment_with(close, U"Close [x]").mouse_handler(event(MouseEventType::Down));
  EXPECT_TRUE(board->quit_request());
}

TEST(PaintScreen, BoardCellsShowPaperInkTheCursorAndTheShapePreview) {
  auto board = std::make_shared<Board>(blank_grid(2, 6), "pic.paint");
  board->board[0][0] = {Color::RED, ""};
  board->board[0][1] = {Color::BLUE, "a"};
  board->board[0][2] = {Color::WHITE, "\x1b"};  // a control character from a file
  board->board[0][3] = {Color::WHITE, "\xe6\xbc\xa2"};  // a wide character
  auto cells = get_board_fragments(board);
  // Each row takes seven fragments, so the cell at column x and row y is at index 7 * y + x and
  // the line break of the first row is at 6.
  ASSERT_EQ(cells.size(), 2u * 7u) << "six cells and a line break per row";
  EXPECT_EQ(cells[0].style, "bg:#c00");
  EXPECT_EQ(cells[0].text, U" ");
  EXPECT_EQ(cells[1].style, "bg:#fff #00c");
  EXPECT_EQ(cells[2].text, U"?");
  EXPECT_EQ(cells[3].text, U"?");
  EXPECT_EQ(cells[6].text, U"\n");

  cells[7].mouse_handler(event(MouseEventType::Down));  // cell (0, 1) paints its block
  // Pressing on column 0 also paints column 1, because a block is two cells wide.
  EXPECT_EQ(board->board[1][1].color, Color::BLACK);

  // The preview is drawn over the cells without changing the board: the corner at column 2 and the
  // edge at column 3 replace the "?" seen there before.
  board->set_mode(Mode::RECTANGLE);
  board->shape_start = Point{2, 0};
  board->shape_end = Point{4, 1};
  cells = get_board_fragments(board);
  EXPECT_EQ(cells[2].text, U"┼");
  EXPECT_EQ(cells[3].text, U"─");
  EXPECT_EQ(cells[3].style, "bg:#fff #333");

  // In text mode the cell under the cursor takes the cursor's style in place of its own colours.
  board->set_mode(Mode::TEXT);
  board->cursor_pos = Point{5, 0};
  cells = get_board_fragments(board);
  EXPECT_EQ(cells[5].style, board->current_cursor_style());
}

TEST(PaintScreen, HelpLineShowsAFailedSave) {
  TempDir dir;
  // The directory "missing" does not exist, so saving fails and the system's error text takes the
  // place of the key help.
  Board board(blank_grid(1, 2), dir / "missing/pic.paint");
  EXPECT_EQ(base::to_utf8(get_statusbar_bottom_text(board).at(0).text),
            " Esc = Exit | Ctrl+S = Save | Ctrl+A = Export to ASCII | Scroll = Undo");
  board.save();
  EXPECT_NE(base::to_utf8(get_statusbar_bottom_text(board).at(0).text).find("No such file or directory"),
            std::string::npos);
  // A successful save clears the message, which brings the key help back.
  board.file_path = dir / "pic.paint";
  board.save();
  EXPECT_TRUE(board.message.empty());
  EXPECT_EQ(get_statusbar_bottom_text(board).at(0).text.substr(0, 4), U" Esc");
}

TEST(CreateBoard, NewBoardsFillTheTerminalBelowTheToolBarInWholeBlocks) {
  TempDir dir;
  const auto board = create_board(dir / "new.paint", 24, 80);
  // Of 24 terminal rows 17 are left for the picture. An odd width is rounded up to whole two-cell
  // blocks, so 81 columns give 82.
  EXPECT_EQ(grid_height(board->board), 17);
  EXPECT_EQ(grid_width(board->board), 80);
  EXPECT_EQ(grid_width(create_board(dir / "new.paint", 24, 81)->board), 82);
  // The undo copy starts equal to the board.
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
  // save_board returns an error only on failure, so an empty optional means the file was written.
  ASSERT_FALSE(save_board(dir / "a.paint", grid).has_value());
  EXPECT_EQ(create_board(dir / "a.paint", 24, 80)->board, grid);

  dir.write("b.paint.txt", "x\n");
  const auto imported = create_board(dir / "b.paint.txt", 24, 80);
  // The single character of the text file becomes a black "x", and a blank cell is added to
  // complete the block of two.
  EXPECT_EQ(imported->board, (Grid{{Cell{Color::BLACK, "x"}, Cell{}}}));
  EXPECT_EQ(imported->file_path, dir / "b.paint");

  // A damaged file and a directory both raise PaintFormatError instead of giving a blank board,
  // which a later save could write over the existing file.
  dir.write("c.paint", "BZh91AY&SY");
  EXPECT_THROW(create_board(dir / "c.paint", 24, 80), PaintFormatError);
  std::filesystem::create_directory(dir / "d.paint");
  EXPECT_THROW(create_board(dir / "d.paint", 24, 80), PaintFormatError);
}

}  // namespace
}  // namespace plok::paint

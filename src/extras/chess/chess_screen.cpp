/*
 * Draws the chess game as styled text and turns mouse events into move requests. Each draw takes
 * one snapshot of the game, derives the result from it and builds the board's fragments; the
 * handler on those fragments maps columns and rows back to cells, so the drawn sizes and the tile
 * constants must agree. A move is asked for by a drag or by two clicks, told apart by a few
 * remembered cells. Status bar, board and hints share one engine object, whose easy mode also
 * decides whether hints are offered.
 */
#include "extras/chess/chess_screen.h"

#include <array>

#include "tui/app/application.h"
#include "tui/layout/formatted_text_control.h"
#include "tui/layout/key_bindings.h"
#include "tui/layout/split.h"
#include "tui/layout/window.h"
#include "tui/text/text.h"

namespace plok::chess {
namespace {

constexpr int BOARD_WIDTH = 64;
constexpr std::array<std::string_view, 6> HINTS = {"1. E2 -> E3", "2. D1 -> H5", "3. G1 -> H3",
                                                   "4. H3 -> G5", "5. H5 -> F7", "6. G5 -> F7"};

// Both colours use the same filled symbols and differ only by style, which is why get_board passes
// the letter in lower case. An empty square falls through to the blank.
std::string glyph(char piece) {
  switch (piece) {
    case 'r': return "\u265C";
    case 'n': return "\u265E";
    case 'b': return "\u265D";
    case 'q': return "\u265B";
    case 'k': return "\u265A";
    case 'p': return "\u265F";
    default: return " ";
  }
}

char to_lower(char c) { return chess_engine::is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// Rows count from the top: a8 at (0, 0) is light, a1 at (0, 7) is dark.
bool is_dark(int x, int y) { return (y % 2 == 0 && x % 2 == 1) || (y % 2 == 1 && x % 2 == 0); }

bool on_board(BoardCell cell) { return cell.x >= 0 && cell.x <= 7 && cell.y >= 0 && cell.y <= 7; }

int floor_div(int a, int b) { return chess_engine::floor_div(a, b); }

tui::Fragment text(std::string style, std::string_view s, tui::MouseHandler handler = {}) {
  return {std::move(style), tui::to_u32(s), std::move(handler)};
}

void exit_event_loop() {
  if (tui::Application* app = tui::Application::current()) app->exit(0);
}

// A handler that runs `action` on a mouse-down and takes every event.
tui::MouseHandler on_mouse_down(std::function<void()> action) {
  return [action = std::move(action)](const tui::MouseEvent& event) {
    if (event.type == tui::MouseEventType::Down) action();
    return true;
  };
}

tui::Fragments get_statusbar_top_left_text() { return {text("", " " + std::string(CHESS_FILE_NAME))}; }

// A click flips the mode at once, but a search under way notices it when its current depth is
// done. The handler's copy of the pointer keeps the engine alive.
tui::Fragments get_statusbar_top_right_text(const std::shared_ptr<ChessEngineThread>& engine) {
  const std::string indicator = engine->easy_mode() ? "x" : " ";
  return {
      text("class:statusbar-item", " [" + indicator + "] Easy mode ",
           on_mouse_down([engine] { engine->set_easy_mode(!engine->easy_mode()); })),
      text("", "  "),
      text("class:statusbar-item", " Close [x] ", on_mouse_down(exit_event_loop)),
  };
}

tui::Fragments get_statusbar_bottom_text() { return {text("", " Esc = Exit | Mouse click/drag = Move piece")}; }

tui::WindowPtr text_window(tui::FragmentsFunction fragments, tui::WindowOptions options = {},
                           bool focusable = false) {
  tui::FormattedTextOptions control_options;
  control_options.focusable = focusable;
  return std::make_shared<tui::Window>(
      std::make_shared<tui::FormattedTextControl>(std::move(fragments), std::move(control_options)),
      std::move(options));
}

tui::ContainerPtr status_row(const std::shared_ptr<ChessEngineThread>& engine) {
  tui::WindowOptions right;
  right.align = tui::Align::Right;
  right.dont_extend_width = true;
  tui::SplitOptions row;
  row.style = "class:statusbar";
  row.height = tui::Dimension::exact(1);
  return std::make_shared<tui::VSplit>(
      std::vector<tui::ContainerPtr>{text_window(get_statusbar_top_left_text),
                                     text_window([engine] { return get_statusbar_top_right_text(engine); }, right)},
      row);
}

tui::ContainerPtr help_row() {
  tui::WindowOptions options;
  options.style = "class:statusbar";
  options.height = tui::Dimension::exact(1);
  return text_window(get_statusbar_bottom_text, options);
}

}  // namespace

const tui::Style& chess_style() {
  static const tui::Style style{
      {"white", "#fff"},
      {"black", "#000"},
      {"piece-style-click", "bg:#4c4"},
      {"piece-style-drag", "bg:#8c8"},
      {"background", "bg:#333"},
      {"piece-style-opponent-dark", "bg:#49f"},
      {"piece-style-opponent-light", "bg:#4bf"},
      {"piece-style-dark", "bg:#888"},
      {"piece-style-light", "bg:#aaa"},
      {"statusbar-item", "bg:#666 bold"},
  };
  return style;
}

ChessBoard::ChessBoard(std::shared_ptr<ChessEngineThread> engine) : engine_(std::move(engine)) {}

// The win has to be tested first: after the user takes the king, the last position is in the
// engine's view and its score is as low as in a loss. This runs while drawing, so the mouse
// handler learns of the end of the game from the next draw.
void ChessBoard::update_result(const GameView& view) {
  if (view.win) {
    game_over_ = true;
    output_ = "You won";
  } else if (view.last.score() <= -chess_engine::MATE_LOWER) {
    game_over_ = true;
    output_ = "You lost";
  } else if (view.draw) {
    game_over_ = true;
    output_ = "Draw";
  }
}

std::string ChessBoard::tile_style(int x, int y, const GameView& view) const {
  if (BoardCell{x, y} == piece_pos_) return piece_style_;
  const bool opponent = view.opponent_move.contains(BoardCell{x, y});
  if (is_dark(x, y)) return opponent ? "class:piece-style-opponent-dark" : "class:piece-style-dark";
  return opponent ? "class:piece-style-opponent-light" : "class:piece-style-light";
}

tui::Fragments ChessBoard::get_board() {
  const GameView view = engine_->view();
  update_result(view);
  // After the user's move the position is in the engine's view; turning it back keeps the board
  // from flipping on screen while the engine thinks.
  const auto rows = board_rows(view.print_rotated ? view.last.rotate() : view.last);
  const tui::MouseHandler handler = [this](const tui::MouseEvent& event) { return mouse_handler(event); };

  tui::Fragments fragments;
  // Margins and blanks carry the handler too, so a release there still ends a drag.
  fragments.push_back(text("", std::string(initial_offset_x + 8 * tile_size_x, ' ') + "\n", handler));
  for (int y = 0; y < 8; ++y) {
    for (int i = 0; i < tile_size_y; ++i) {
      const bool middle = i == 1;
      fragments.push_back(text("", middle ? " " + std::to_string(8 - y) + "  " : "    ", handler));
      for (int x = 0; x < 8; ++x) {
        std::string style = tile_style(x, y, view);
        std::string piece = " ";
        if (middle) {
          const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
          if (chess_engine::is_lower(c)) style += " class:black";
          if (chess_engine::is_upper(c)) style += " class:white";
          piece = glyph(to_lower(c));
        }
        fragments.push_back(text(std::move(style), "   " + piece + "   ", handler));
      }
      fragments.push_back(text("", " \n", handler));
    }
  }
  // The letters repeat the spacing of the tiles, a margin of 4 and 7 columns each: the piece on
  // file b stands in column 4 + 7 + 3 = 14, as does its letter.
  std::string letters = "\n" + std::string(7, ' ') + BOARD_CHARS[0];
  for (std::size_t k = 1; k < BOARD_CHARS.size(); ++k) letters += std::string(6, ' ') + BOARD_CHARS[k];
  fragments.push_back(text("", letters + "\n\n  " + output_, handler));
  return fragments;
}

void ChessBoard::forget_cells() {
  mouse_down_piece_pos_ = NO_CELL;
  mouse_down_piece_pos_old_ = NO_CELL;
  piece_pos_ = NO_CELL;
}

void ChessBoard::request(BoardCell from, BoardCell to) { engine_->request_move_in_background(from, to); }

// Click e2, then e4: the first press stores e2, and its release finds no earlier cell and asks for
// nothing. The second press moves e2 to the old cell and stores e4, and its release requests e2 to
// e4. Pressing on e2 and dragging to e4 requests the same.
bool ChessBoard::mouse_handler(const tui::MouseEvent& event) {
  using Type = tui::MouseEventType;
  if (event.type == Type::ScrollUp || event.type == Type::ScrollDown || game_over_) return true;
  if (engine_->view().move_in_progress) {
    piece_pos_ = NO_CELL;
    return true;
  }
  // Floor division keeps cells left of or above the board negative: two columns left of a 7-column
  // tile, -2 gives -1, where plain division would give 0 and hit file a.
  piece_pos_ = {floor_div(event.x - initial_offset_x, tile_size_x), floor_div(event.y - initial_offset_y, tile_size_y)};
  if (event.type == Type::Down) {
    mouse_down_piece_pos_old_ = mouse_down_piece_pos_;
    mouse_down_piece_pos_ = piece_pos_;
    piece_style_ = "class:piece-style-click";
    piece_already_clicked_ = piece_pos_ == old_piece_pos_;
  } else if (event.type == Type::Drag) {
    // A drag begins only when the pointer leaves its tile, so a slight slip of the mouse remains a
    // click.
    if (piece_pos_ != old_piece_pos_) {
      piece_style_ = "class:piece-style-drag";
      drag_active_ = true;
    }
  } else if (event.type == Type::Up) {
    if (drag_active_) {
      drag_active_ = false;
      request(mouse_down_piece_pos_, piece_pos_);
      forget_cells();
    } else if (piece_already_clicked_) {
      // A second click on the same tile cancels the selection.
      forget_cells();
    } else if (mouse_down_piece_pos_ != mouse_down_piece_pos_old_ && on_board(mouse_down_piece_pos_) &&
               on_board(mouse_down_piece_pos_old_)) {
      request(mouse_down_piece_pos_old_, mouse_down_piece_pos_);
      forget_cells();
    }
  }
  // Set last, since the comparisons above need the cell of the event before. After forget_cells it
  // becomes NO_CELL, so the next press on that tile counts as a first click.
  old_piece_pos_ = piece_pos_;
  return true;
}

tui::Fragments ChessHints::get_hints() {
  tui::Fragments fragments;
  const bool easy = engine_->easy_mode();
  if (easy) {
    fragments.push_back(text("", "\n"));
    fragments.push_back(text("class:statusbar-item", std::string(" [") + (show_ ? "x" : " ") + "] Show Hints ",
                             [this](const tui::MouseEvent& event) {
                               // The label fills columns 0 to 15 of the second line, after the
                               // line break before it; its text and these limits have to change
                               // together.
                               if (event.type == tui::MouseEventType::Down && event.y == 1 && event.x >= 0 &&
                                   event.x <= 15) {
                                 show_ = !show_;
                               }
                               return true;
                             }));
  }
  fragments.push_back(text("", " \n\n"));
  // Leaving easy mode hides the list but keeps show_, so it comes back with the mode.
  if (easy && show_) {
    for (const std::string_view hint : HINTS) fragments.push_back(text("", std::string(hint) + "\n"));
  }
  return fragments;
}

// The windows' functions own the board, the hints and the engine, which keeps the bare this in
// their mouse handlers valid. When the last owner goes, the engine's destructor waits for its
// thread.
std::shared_ptr<tui::Layout> build_chess_screen() {
  auto engine = std::make_shared<ChessEngineThread>();
  engine->start();
  auto board = std::make_shared<ChessBoard>(engine);
  auto hints = std::make_shared<ChessHints>(engine);

  tui::WindowOptions board_options;
  board_options.width = tui::Dimension::exact(BOARD_WIDTH);
  board_options.style = "class:background";
  board_options.always_hide_cursor = true;
  const auto board_window = text_window([board] { return board->get_board(); }, board_options, true);
  tui::WindowOptions hints_options;
  hints_options.style = "class:background";
  const auto hints_window = text_window([hints] { return hints->get_hints(); }, hints_options);

  auto stack = std::make_shared<tui::HSplit>(std::vector<tui::ContainerPtr>{
      status_row(engine),
      std::make_shared<tui::VSplit>(std::vector<tui::ContainerPtr>{board_window, hints_window}),
      help_row(),
  });
  auto keys = std::make_shared<tui::KeyBindings>();
  keys->add({tui::Key(tui::KeyCode::Escape)}, [](tui::KeyPressEvent& event) { event.app.exit(0); });
  stack->set_key_bindings(std::move(keys));
  return std::make_shared<tui::Layout>(stack, board_window);
}

}  // namespace plok::chess

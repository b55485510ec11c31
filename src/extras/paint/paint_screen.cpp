/*
 * Draws a PaintBoard on the terminal and feeds keys and mouse events back to it. The tool bar,
 * close button and help line are fragment lists built from the board by functions handed to
 * text_window, and the handlers inside those fragments act on the board when the mouse reaches
 * them. BoardControl draws the grid cell by cell, and build_paint_layout stacks the parts and
 * attaches the key table. The handlers share ownership of one board, so a command changes the
 * board and the next build of the content shows the result.
 */
#include "extras/paint/paint_screen.h"

#include "base/utf8.h"
#include "tui/app/application.h"
#include "tui/layout/formatted_text_control.h"
#include "tui/layout/split.h"
#include "tui/layout/window.h"
#include "tui/term/screen.h"

namespace plok::paint {
namespace {

using tui::Fragment;
using tui::Fragments;
using tui::MouseEvent;
using tui::MouseEventType;

constexpr const char* HELP = " Esc = Exit | Ctrl+S = Save | Ctrl+A = Export to ASCII | Scroll = Undo";
// One status row, one blank row, one row of mode buttons and three swatch rows: 1 + 1 + 1 + 3 = 6,
// the lines that get_statusbar_top_left_text produces.
constexpr int TOOL_BAR_ROWS = 6;

// Text from a file or the command line, safe to draw: control characters show as "?".
std::u32string visible(std::string_view utf8) {
  std::u32string text = base::to_u32(utf8);
  for (char32_t& c : text) {
    // Covers the controls below space, DEL and the range 0x80 to 0x9F. Each is replaced one for
    // one; a line feed in a file name would otherwise push the rows below it out of place.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) c = U'?';
  }
  return text;
}

// What a cell shows: its character when it takes exactly one column, else a stand-in, so a cell
// read from a file can neither move its neighbours nor reach the terminal as a control.
std::u32string cell_glyph(const std::string& ch) {
  if (ch.empty()) return U" ";
  const std::u32string text = base::to_u32(ch);
  const char32_t c = text.front();
  // A letter followed by a separate combining accent is two code points and shows as "?", and so
  // does a wide character, which takes two columns.
  const bool drawable = text.size() == 1 && c >= 0x20 && !(c >= 0x7F && c < 0xA0) && tui::char_width(c) == 1;
  return drawable ? text : U"?";
}

std::string bg(Color color) { return "bg:" + std::string(color_value(color)); }
std::string paper_style(Color color) { return "bg:#fff " + std::string(color_value(color)); }

// Tells the board first, then ends the event loop; with no application running, only the board
// hears of it.
void quit(PaintBoard& board) {
  board.request_quit();
  if (auto* app = tui::Application::current()) app->exit();
}

void add_mode_buttons(Fragments& out, const std::shared_ptr<PaintBoard>& board) {
  for (const Mode mode : MODES) {
    const std::string indicator = board->current_mode() == mode ? "x" : " ";
    const std::string text = " [" + indicator + "] " + std::string(mode_label(mode)) + " ";
    // The mode is captured by value, because the loop has long ended when a click calls the
    // handler.
    out.push_back({"class:item", base::to_u32(text), [board, mode](const MouseEvent&) {
                     board->set_mode(mode);
                     return true;
                   }});
    out.push_back({"", U"  ", {}});
  }
  out.push_back({"", U"\n", {}});
}

// Draws one of the three text rows of the palette: the top edge, the middle or the bottom edge.
// Each colour takes four columns in every row, 1 + 2 + 1 in the middle against four half blocks at
// the edges, so the frames line up.
void add_swatch_row(Fragments& out, const std::shared_ptr<PaintBoard>& board, int row) {
  for (const Color color : PALETTE) {
    const std::string frame = board->current_color == color ? "class:border" : "class:no-border";
    const tui::MouseHandler pick = [board, color](const MouseEvent& e) {
      // Only the release picks the colour, but the other events count as handled too.
      if (e.type == MouseEventType::Up) board->current_color = color;
      return true;
    };
    if (row == 0) {
      out.push_back({frame, U"▄▄▄▄", pick});
    } else if (row == 1) {
      out.push_back({frame, U"█", pick});
      out.push_back({bg(color), U"  ", pick});
      out.push_back({frame, U"█", pick});
    } else {
      out.push_back({frame, U"▀▀▀▀", pick});
    }
  }
}

tui::WindowPtr text_window(tui::FragmentsFunction text, tui::WindowOptions options = {},
                           tui::FormattedTextOptions control_options = {}) {
  return std::make_shared<tui::Window>(
      std::make_shared<tui::FormattedTextControl>(std::move(text), std::move(control_options)), std::move(options));
}

// Serves the catch-all binding, so keys that type no character arrive here as well and are dropped
// before their code could be added as text.
void on_typed_key(PaintBoard& board, const tui::KeyPressEvent& event) {
  if (event.press.is_typed_character()) board.add_char(event.press.key.code);
}

}  // namespace

// "no-border" repeats the background's #444, so the frame of an unchosen swatch is drawn but
// cannot be seen, and choosing another colour shifts no column.
tui::Style paint_style() {
  return tui::Style{
      {"background", "bg:#444"}, {"item", "bg:#666 bold"}, {"border", "#666"},
      {"no-border", "#444"},     {"statusbar", "bg:#333"},
  };
}

Fragments get_statusbar_top_left_text(const std::shared_ptr<PaintBoard>& board) {
  Fragments out;
  // The 1000 blanks carry the bar's colour to the right edge of the window.
  out.push_back({"class:statusbar", U" " + visible(board->file_path) + std::u32string(1000, U' '), {}});
  out.push_back({"", U"\n\n", {}});
  add_mode_buttons(out, board);
  for (int row = 0; row < 3; ++row) {
    add_swatch_row(out, board, row);
    // A break after the third row would start a seventh line in a tool bar of six.
    if (row < 2) out.push_back({"", U"\n", {}});
  }
  return out;
}

Fragments get_statusbar_top_right_text(const std::shared_ptr<PaintBoard>& board) {
  const tui::MouseHandler close = [board](const MouseEvent& e) {
    // Quits on the press, so a stroke dragged from the board and let go over the button does not
    // close the screen.
    if (e.type == MouseEventType::Down) quit(*board);
    return true;
  };
  return {
      {"class:statusbar", U" ", [](const MouseEvent&) { return true; }},
      {"class:item", U" Close [x] ", close},
      {"", U"\n\n\n", {}},
  };
}

Fragments get_statusbar_bottom_text(const std::shared_ptr<PaintBoard>& board) {
  // A stroke dragged onto this line and released here ends as on the board. The blanks carry
  // that to the line's end.
  const tui::MouseHandler release = [board](const MouseEvent& e) {
    if (e.type == MouseEventType::Up) board->end_stroke();
    return true;
  };
  // A message takes the place of the key help for as long as it is not empty; visible() keeps a
  // line break in it from splitting the single row.
  const std::u32string text = board->message.empty() ? base::to_u32(HELP) : U" " + visible(board->message);
  return {{"", text, release}, {"", std::u32string(1000, U' '), release}};
}

// Builds each column in layers: the cell, then the text cursor's style, then the shape preview
// over both. The row number is not checked, so y must lie inside the board.
Fragments get_board_fragments(const PaintBoard& board, int y, std::size_t from, std::size_t to, const ShapeMap& shape) {
  const bool text_mode = board.current_mode() == Mode::TEXT;
  const Row& row = board.board[static_cast<std::size_t>(y)];
  Fragments out;
  // Both ends are clamped to the row before subtracting: with 80 cells, 0 to 120 reserves 80 and
  // 90 to 120 reserves none. The difference is unsigned, so `from` must not exceed `to`.
  out.reserve(std::min(to, row.size()) - std::min(from, row.size()));
  for (std::size_t x = from; x < to && x < row.size(); ++x) {
    const Cell& cell = row[x];
    const Point at{static_cast<int>(x), y};
    Fragment f{"", cell_glyph(cell.ch), {}};
    if (text_mode && board.cursor_pos == at) {
      f.style = board.current_cursor_style();
    } else if (f.text == U" ") {
      // A blank, whether stored as a space or as an empty string, shows as a block of its colour;
      // a character is drawn in its colour on white.
      f.style = bg(cell.color);
    } else {
      f.style = paper_style(cell.color);
    }
    // The preview takes the current colour, not the cell's, and leaves the grid as it is. Its text
    // does not pass through cell_glyph, so every entry must be one column wide to keep the row
    // aligned.
    if (const auto found = shape.find(at); found != shape.end()) {
      f.text = base::to_u32(found->second);
      f.style = paper_style(board.current_color);
    }
    out.push_back(std::move(f));
  }
  return out;
}

std::optional<int> BoardControl::preferred_width(int max_available) {
  return std::min(grid_width(board_->board), max_available);
}

std::optional<int> BoardControl::preferred_height(int, int max_available) {
  return std::min(grid_height(board_->board), max_available);
}

tui::UIContent BoardControl::create_content(int, int) {
  // Worked out once per redraw; the rows in view share them.
  const auto shape = std::make_shared<const ShapeMap>(board_->shape_map());
  // The content hands out a bare pointer to this table, so the closure below holds a share of it
  // to keep it alive.
  const auto widths = std::make_shared<const tui::LineWidths>(static_cast<std::size_t>(grid_width(board_->board)));
  tui::UIContent content;
  content.line_count = board_->board.size();
  // The closures share the board and the preview, so they stay valid after this call returns.
  // Cells are read when a row is asked for, not here.
  content.get_line = [board = board_, shape](std::size_t y) {
    return get_board_fragments(*board, static_cast<int>(y), 0, board->board[y].size(), *shape);
  };
  // Every cell is one column wide, so the window can ask for just the columns it shows.
  content.get_line_widths = [widths](std::size_t) { return widths.get(); };
  content.get_line_piece = [board = board_, shape](std::size_t y, std::size_t from, std::size_t to) {
    return get_board_fragments(*board, static_cast<int>(y), from, to, *shape);
  };
  return content;
}

bool BoardControl::mouse_handler(const MouseEvent& event) {
  // The event's position serves directly as column and row of the grid, which works because a cell
  // is one column wide.
  board_->mouse_handler(event, event.x, event.y);
  return true;
}

tui::KeyBindingsPtr paint_key_bindings(const std::shared_ptr<PaintBoard>& board) {
  using tui::Ctrl;
  using tui::Key;
  using tui::KeyCode;
  using tui::KeyPressEvent;
  auto keys = std::make_shared<tui::KeyBindings>();
  const auto add = [&keys](Key key, tui::KeyHandler handler) { keys->add({key}, std::move(handler), false); };
  add(Key(KeyCode::Escape), [board](KeyPressEvent&) { quit(*board); });
  add(Key(U's', Ctrl), [board](KeyPressEvent&) { board->save(); });
  add(Key(U'a', Ctrl), [board](KeyPressEvent&) { board->export_to_text(); });
  // Pasting has two routes: Ctrl+V reads the application's clipboard, while a bracketed paste
  // carries the terminal's text in the key event, converted to code points first.
  add(Key(U'v', Ctrl), [board](KeyPressEvent& e) { board->paste(e.app.clipboard().get_data().text); });
  add(Key(KeyCode::BracketedPaste), [board](KeyPressEvent& e) { board->paste(base::to_u32(e.data())); });
  add(Key(KeyCode::Backspace), [board](KeyPressEvent&) { board->backspace(); });
  add(Key(KeyCode::Delete), [board](KeyPressEvent&) { board->delete_char(); });
  add(Key(KeyCode::Left), [board](KeyPressEvent&) { board->move_cursor(-1, 0); });
  add(Key(KeyCode::Right), [board](KeyPressEvent&) { board->move_cursor(1, 0); });
  add(Key(KeyCode::Up), [board](KeyPressEvent&) { board->move_cursor(0, -1); });
  add(Key(KeyCode::Down), [board](KeyPressEvent&) { board->move_cursor(0, 1); });
  // Claimed with an empty handler, so that Enter does not fall through to the catch-all below.
  add(Key(KeyCode::Enter), [](KeyPressEvent&) {});
  // Tab types nothing, and must not move the focus off the board either.
  add(Key(KeyCode::Tab), [](KeyPressEvent&) {});
  add(Key(KeyCode::Tab, tui::Shift), [](KeyPressEvent&) {});
  add(Key(KeyCode::Any), [board](KeyPressEvent& e) { on_typed_key(*board, e); });
  return keys;
}

std::shared_ptr<tui::Layout> build_paint_layout(const std::shared_ptr<PaintBoard>& board) {
  tui::WindowOptions tool_bar_options;
  tool_bar_options.height = tui::Dimension::exact(TOOL_BAR_ROWS);
  // The close button's window keeps to one row and to the width of its text, which leaves the rest
  // of the tool bar to the modes and the palette.
  tui::WindowOptions close_options;
  close_options.height = tui::Dimension::exact(1);
  close_options.align = tui::Align::Right;
  close_options.dont_extend_width = true;
  tui::SplitOptions top_row_options;
  top_row_options.style = "class:background";
  const auto top_row = std::make_shared<tui::VSplit>(
      std::vector<tui::ContainerPtr>{
          text_window([board] { return get_statusbar_top_left_text(board); }, tool_bar_options),
          text_window([board] { return get_statusbar_top_right_text(board); }, close_options)},
      top_row_options);

  tui::WindowOptions board_options;
  board_options.style = "class:background";
  // get_board_fragments marks the cursor's cell with a style of its own, so the terminal's cursor
  // stays hidden.
  board_options.always_hide_cursor = true;
  const auto board_window = std::make_shared<tui::Window>(std::make_shared<BoardControl>(board), board_options);

  tui::WindowOptions help_options;
  help_options.height = tui::Dimension::exact(1);
  help_options.style = "class:statusbar";
  const auto help_line = text_window([board] { return get_statusbar_bottom_text(board); }, help_options);

  const auto stack = std::make_shared<tui::HSplit>(std::vector<tui::ContainerPtr>{top_row, board_window, help_line});
  // The keys belong to the stack around the whole screen, not to the board window alone.
  stack->set_key_bindings(paint_key_bindings(board));
  return std::make_shared<tui::Layout>(stack, board_window);
}

}  // namespace plok::paint

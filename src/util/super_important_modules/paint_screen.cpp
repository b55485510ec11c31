/*
 * Draws the paint screen and turns its keys and mouse events into calls on one shared Board. The
 * windows get functions instead of finished text, so each call builds its fragments from the
 * board's state at that moment. Clickable fragments carry their own handler, which captures the
 * shared pointer and so keeps the board alive as long as the fragment exists. Handlers change the
 * board and draw nothing themselves. build_paint_layout ties the text functions, the key table and
 * the initial focus together.
 */
#include "util/super_important_modules/paint_screen.h"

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

// Shown in the bottom line as long as the board has no message.
constexpr const char* HELP = " Esc = Exit | Ctrl+S = Save | Ctrl+A = Export to ASCII | Scroll = Undo";
// Must match the rows made by get_statusbar_top_left_text: path line, blank line, mode buttons and
// three swatch rows, 1 + 1 + 1 + 3 = 6. Another row there needs a higher number here.
constexpr int TOOL_BAR_ROWS = 6;

// Text from a file or the command line, safe to draw: control characters show as "?".
std::u32string visible(std::string_view utf8) {
  std::u32string text = base::to_u32(utf8);
  for (char32_t& c : text) {
    // The ranges cover C0 controls, DEL and C1 controls. Newline and tab are among them, so a path
    // or message stays on one line.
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
  // One code point of width one is required. A letter followed by a combining accent is two code
  // points and a CJK character is two columns wide, so both show as "?". Only the drawing is
  // affected; the board's cell keeps its content.
  const bool drawable = text.size() == 1 && c >= 0x20 && !(c >= 0x7F && c < 0xA0) && tui::char_width(c) == 1;
  return drawable ? text : U"?";
}

// Blank cells and swatch centres show their colour as background, since a space has no ink to
// colour.
std::string bg(Color color) { return "bg:" + std::string(color_value(color)); }
// Characters show their colour as ink on white.
std::string paper_style(Color color) { return "bg:#fff " + std::string(color_value(color)); }

void quit(Board& board) {
  // The request is recorded on the board even when no application is running; in that case there
  // is nothing to exit.
  board.request_quit();
  if (auto* app = tui::Application::current()) app->exit();
}

void add_mode_buttons(Fragments& out, const std::shared_ptr<Board>& board) {
  for (const Mode mode : MODES) {
    const std::string indicator = board->current_mode() == mode ? "x" : " ";
    const std::string text = " [" + indicator + "] " + std::string(mode_label(mode)) + " ";
    // The mode is captured by value, so each button keeps its own after the loop. The event type
    // is not looked at: a press and its release both set the same mode, which does no harm when
    // repeated.
    out.push_back({"class:item", base::to_u32(text), [board, mode](const MouseEvent&) {
                     board->set_mode(mode);
                     return true;
                   }});
    out.push_back({"", U"  ", {}});
  }
  out.push_back({"", U"\n", {}});
}

// Draws one of the three text rows of the whole palette, so the caller runs it for rows 0, 1 and
// 2. Every swatch is four columns wide in each row (four half blocks, or 1 + 2 + 1), which keeps
// the frames aligned.
void add_swatch_row(Fragments& out, const std::shared_ptr<Board>& board, int row) {
  for (const Color color : PALETTE) {
    // Unselected swatches have a frame too, in the background's #444, so selecting a colour shifts
    // nothing.
    const std::string frame = board->current_color == color ? "class:border" : "class:no-border";
    // All pieces of a swatch share this handler, so frame and centre both pick the colour. The
    // choice is made on release; other events return true without a change.
    const tui::MouseHandler pick = [board, color](const MouseEvent& e) {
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

void on_typed_key(Board& board, const tui::KeyPressEvent& event) {
  // The catch-all binding can also bring keys that stand for no character; those are dropped here.
  if (event.press.is_typed_character()) board.add_char(event.press.key.code);
}

}  // namespace

tui::Style paint_style() {
  // The frame classes set just a foreground because frames are drawn with block characters.
  // "no-border" has to stay equal to the background colour, or the unselected frames become
  // visible.
  return tui::Style{
      {"background", "bg:#444"}, {"item", "bg:#666 bold"}, {"border", "#666"},
      {"no-border", "#444"},     {"statusbar", "bg:#333"},
  };
}

Fragments get_statusbar_top_left_text(const std::shared_ptr<Board>& board) {
  Fragments out;
  // The trailing spaces carry the status bar colour across the rest of the line, whatever the
  // length of the path.
  out.push_back({"class:statusbar", U" " + visible(board->file_path) + std::u32string(1000, U' '), {}});
  out.push_back({"", U"\n\n", {}});
  add_mode_buttons(out, board);
  for (int row = 0; row < 3; ++row) {
    add_swatch_row(out, board, row);
    // No line break after the last row, which keeps the text at exactly TOOL_BAR_ROWS rows.
    if (row < 2) out.push_back({"", U"\n", {}});
  }
  return out;
}

Fragments get_statusbar_top_right_text(const std::shared_ptr<Board>& board) {
  const tui::MouseHandler close = [board](const MouseEvent& e) {
    if (e.type == MouseEventType::Down) quit(*board);
    return true;
  };
  return {
      {"class:statusbar", U" ", [](const MouseEvent&) { return true; }},
      {"class:item", U" Close [x] ", close},
      {"", U"\n\n\n", {}},
  };
}

Fragments get_statusbar_bottom_text(const Board& board) {
  // A message replaces the help text until it is empty again. It goes through visible(), while
  // HELP is a constant and needs no filtering.
  if (!board.message.empty()) return {{"", U" " + visible(board.message), {}}};
  return {{"", base::to_u32(HELP), {}}};
}

Fragments get_board_fragments(const std::shared_ptr<Board>& board) {
  // Mode, shape and cursor style are read once, before the loops, so all cells of one drawing
  // agree.
  const Mode mode = board->current_mode();
  const ShapeMap shape = board->shape_map();
  const bool text_mode = mode == Mode::TEXT;
  const std::string cursor_style = board->current_cursor_style();
  Fragments out;
  for (int y = 0; y < grid_height(board->board); ++y) {
    const Row& row = board->board[y];
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
      const Cell& cell = row[x];
      // One fragment per cell, with the coordinates captured by value: the handler knows its cell
      // without working it out from a screen position.
      Fragment f{"", cell_glyph(cell.ch), [board, x, y](const MouseEvent& e) {
                   board->mouse_handler(e, x, y);
                   return true;
                 }};
      // The text cursor goes before the cell's own colours, otherwise it would not show on a
      // painted cell.
      if (text_mode && board->cursor_pos == Point{x, y}) {
        f.style = cursor_style;
      } else if (f.text == U" ") {
        f.style = bg(cell.color);
      } else {
        f.style = paper_style(cell.color);
      }
      // The shape is laid over the cells last, so it also covers the cursor. It replaces text and
      // style in the fragment and leaves the board's cells as they are.
      if (const auto found = shape.find({x, y}); found != shape.end()) {
        f.text = base::to_u32(found->second);
        f.style = paper_style(board->current_color);
      }
      out.push_back(std::move(f));
    }
    out.push_back({"", U"\n", {}});
  }
  return out;
}

tui::KeyBindingsPtr paint_key_bindings(const std::shared_ptr<Board>& board) {
  using tui::Ctrl;
  using tui::Key;
  using tui::KeyCode;
  using tui::KeyPressEvent;
  auto keys = std::make_shared<tui::KeyBindings>();
  const auto add = [&keys](Key key, tui::KeyHandler handler) { keys->add({key}, std::move(handler), false); };
  add(Key(KeyCode::Escape), [board](KeyPressEvent&) { quit(*board); });
  add(Key(U's', Ctrl), [board](KeyPressEvent&) { board->save(); });
  add(Key(U'a', Ctrl), [board](KeyPressEvent&) { board->export_to_text(); });
  // Clipboard text is handed on as it is, while a bracketed paste below arrives as UTF-8 and has
  // to be decoded first. Both end in the same paste().
  add(Key(U'v', Ctrl), [board](KeyPressEvent& e) { board->paste(e.app.clipboard().get_data().text); });
  add(Key(KeyCode::BracketedPaste), [board](KeyPressEvent& e) { board->paste(base::to_u32(e.data())); });
  add(Key(KeyCode::Backspace), [board](KeyPressEvent&) { board->backspace(); });
  add(Key(KeyCode::Delete), [board](KeyPressEvent&) { board->delete_char(); });
  // The arguments are the steps in x and y. Rows count downwards, so Up is -1 and Down is +1.
  add(Key(KeyCode::Left), [board](KeyPressEvent&) { board->move_cursor(-1, 0); });
  add(Key(KeyCode::Right), [board](KeyPressEvent&) { board->move_cursor(1, 0); });
  add(Key(KeyCode::Up), [board](KeyPressEvent&) { board->move_cursor(0, -1); });
  add(Key(KeyCode::Down), [board](KeyPressEvent&) { board->move_cursor(0, 1); });
  add(Key(KeyCode::Enter), [](KeyPressEvent&) {});
  // Tab types nothing, and must not move the focus off the board either.
  add(Key(KeyCode::Tab), [](KeyPressEvent&) {});
  add(Key(KeyCode::Tab, tui::Shift), [](KeyPressEvent&) {});
  add(Key(KeyCode::Any), [board](KeyPressEvent& e) { on_typed_key(*board, e); });
  return keys;
}

std::shared_ptr<tui::Layout> build_paint_layout(const std::shared_ptr<Board>& board) {
  tui::WindowOptions tool_bar_options;
  tool_bar_options.height = tui::Dimension::exact(TOOL_BAR_ROWS);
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
  // The board marks its cursor through the style of a cell, so the terminal's own cursor would be
  // a second one.
  board_options.always_hide_cursor = true;
  tui::FormattedTextOptions board_control;
  board_control.focusable = true;
  const auto board_window = text_window([board] { return get_board_fragments(board); }, board_options, board_control);

  tui::WindowOptions help_options;
  help_options.height = tui::Dimension::exact(1);
  help_options.style = "class:statusbar";
  // The lambda holds the shared pointer and dereferences it when called, which keeps the reference
  // valid.
  const auto help_line = text_window([board] { return get_statusbar_bottom_text(*board); }, help_options);

  const auto stack = std::make_shared<tui::HSplit>(std::vector<tui::ContainerPtr>{top_row, board_window, help_line});
  stack->set_key_bindings(paint_key_bindings(board));
  return std::make_shared<tui::Layout>(stack, board_window);
}

}  // namespace plok::paint

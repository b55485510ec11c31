#pragma once
// A window shows one control: it scrolls it, wraps or clips its lines, draws margins and the
// line prefix, places the cursor and turns mouse events into content positions.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "tui/layout/container.h"
#include "tui/layout/long_line_rows.h"
#include "tui/layout/margin.h"
#include "tui/layout/ui_control.h"

namespace tui {

enum class Align { Left, Right, Center };

using LinePrefixFunction = std::function<Fragments(std::size_t line, int wrap_count)>;

struct WindowOptions {
  std::optional<Dimension> width{};
  std::optional<Dimension> height{};
  std::string style{};
  std::function<std::string()> get_style;  // appended to `style` at each redraw
  Align align = Align::Left;
  bool wrap_lines = false;
  bool wrap_at_words = false;  // wrapped rows end after a blank where the row has one
  bool dont_extend_width = false;   // never wider than the content asks
  bool dont_extend_height = false;  // never taller than the content asks
  bool dont_shrink_width = false;   // on a short row its neighbours give way first
  std::vector<std::shared_ptr<Margin>> left_margins{};
  std::vector<std::shared_ptr<Margin>> right_margins{};
  // On a long line (one the control gives in pieces) every row after the first is laid out with
  // the second row's prefix width.
  LinePrefixFunction get_line_prefix{};
  int scroll_offset = 0;  // lines kept in view above and below the cursor
  bool always_hide_cursor = false;
  // A row drawn from the same as a row of the last frame is copied from it, not drawn again.
  bool keep_rows = true;
};

class Window : public Container, public std::enable_shared_from_this<Window> {
 public:
  explicit Window(UIControlPtr control, WindowOptions options = {});

  Dimension preferred_width(int max_available) override;
  Dimension preferred_height(int width, int max_available) override;
  void write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) override;

  const UIControlPtr& control() const { return control_; }
  WindowOptions& options() { return options_; }
  const WindowRenderInfo& render_info() const { return render_info_; }

  std::size_t vertical_scroll() const { return vertical_scroll_; }
  // Scrolls the view (wheel, page keys); the cursor is pulled into view at the next redraw.
  void scroll_lines(int delta);
  void set_vertical_scroll(std::size_t line);
  int height() const { return render_info_.window_height; }

  bool handle_mouse(const MouseEvent& screen_event);

 private:
  struct Row {
    std::size_t line = 0;
    int wrap_count = 0;
    std::size_t start = 0;  // character range of the line shown in this row
    std::size_t end = 0;
    Fragments prefix;
    int start_cell = 0;  // without wrapping: cells of the line left of `start`
  };
  // The rows one line takes: all of a normal line's; a long line's are worked out only as far
  // as they are asked for.
  class LineRows {
   public:
    explicit LineRows(std::vector<Row> rows) : rows_(std::move(rows)) {}
    LineRows(const Window& window, std::size_t line, LongLineRows& rows, bool cursor_past_end)
        : window_(&window), line_(line), long_(&rows), cursor_past_end_(cursor_past_end) {}

    bool has(std::size_t row);
    std::size_t size();
    std::size_t size_up_to(std::size_t limit);  // min(size(), limit), working out no more rows
    Row at(std::size_t row);
    std::size_t row_of(std::size_t x);  // the row that shows the cursor at character x

   private:
    bool has_cursor_row();  // a long line's empty row after a full last one, for the cursor

    std::vector<Row> rows_;
    const Window* window_ = nullptr;
    std::size_t line_ = 0;
    LongLineRows* long_ = nullptr;
    bool cursor_past_end_ = false;
  };

  struct DrawnRow {
    std::size_t line = 0;
    std::size_t start = 0;
    std::size_t end = 0;
    bool last_of_line = true;
    int y = 0;
    int content_x = 0;        // screen column where the line's first character would start
    std::vector<int> char_x;  // screen column of each character, -1 when scrolled out
    std::vector<int> char_w;
    std::vector<int> frag;    // index of each character's fragment in the line
  };

  // What a drawn row was made of, with its cells: a row made of the same is drawn by copying them.
  struct RowSource {
    std::shared_ptr<const Fragments> line;  // held, so that no other line takes its address
    std::size_t base = 0;
    Row row;
    int x = 0;
    int width = 0;
    int horizontal_scroll = 0;
    Align align = Align::Left;
    bool wrap_lines = false;
    std::vector<Cell> cells;  // empty: not kept

    bool same_input(const RowSource& other) const;
  };
  // A margin's row and its cells.
  struct MarginRow {
    int x = 0;
    int y = 0;
    int width = 0;
    Fragments fragments;
    std::vector<Cell> cells;
  };

  void create_content();
  void keep_cursor_in_view();
  void draw_rows(RenderContext& ctx);
  // Draws a row, or copies the cells of the last frame's row made of the same.
  void draw_kept_row(RenderContext& ctx, RowSource source, const Fragments& frags, int y, DrawnRow& drawn);
  void place_cursor(RenderContext& ctx) const;
  // The look of a fragment's style inside the window's; looked up once while the window's style
  // and the style table stay as they are.
  CellStyle resolve(RenderContext& ctx, std::string_view fragment_style);
  // Forgets the looks and the kept rows if the window's style or the table changed.
  void check_styles(RenderContext& ctx, const std::string& style);
  const Fragments& line(std::size_t i);
  const std::shared_ptr<const Fragments>& shared_line(std::size_t i);
  LineRows rows_of(std::size_t line, int width);
  Fragments prefix(std::size_t line, int wrap_count) const;
  const LineWidths* long_line(std::size_t line) const;
  // A long line's characters that a row without wrapping shows, scrolled sideways.
  Row visible_part(const Row& row, const LineWidths& widths, int width) const;
  // Scrolls so that row `bottom_row` of `bottom_line` is the window's last row, with as many
  // rows above it as fit.
  void show_at_bottom(std::size_t bottom_line, int bottom_row, int width, int height);
  void scroll_to_cursor(const Point& cursor, int width, int height);
  // After a change of size: rows left blank below the text's end go to the text above it, so
  // the view is as full as a fresh start would show it.
  void fill_to_text_end(int width, int height);
  // `frags` hold the line's characters from `base` on.
  void draw_row(RenderContext& ctx, const Row& row, const Fragments& frags, std::size_t base, int x, int y, int width,
                DrawnRow& drawn);
  void draw_margins(RenderContext& ctx, const std::vector<std::shared_ptr<Margin>>& margins,
                    const std::vector<int>& widths, int x, const Rect& rect);
  void draw_margin_row(RenderContext& ctx, MarginRow row);
  // Whether cells [x, x + width) of row y can be kept: on the screen, and drawing them left the
  // cell before them as `before` was.
  static bool keepable(const Screen& screen, int x, int y, int width, const std::optional<Cell>& before);
  static std::optional<Cell> cell_before(const Screen& screen, int x, int y);
  std::optional<Point> content_position(int x, int y) const;

  UIControlPtr control_;
  WindowOptions options_;
  UIContent content_;
  std::map<std::size_t, std::shared_ptr<const Fragments>> lines_;  // lines fetched during this frame; the drawn piece of a long one
  std::size_t vertical_scroll_ = 0;
  int vertical_scroll_row_ = 0;   // first shown row inside the top line (very long wrapped lines)
  int horizontal_scroll_ = 0;     // cells, without wrapping
  bool scrolled_by_user_ = false;
  WindowRenderInfo render_info_;
  std::vector<DrawnRow> drawn_rows_;
  std::vector<RowSource> row_sources_;  // of drawn_rows_
  std::vector<DrawnRow> previous_rows_;  // the last frame's, while this one is drawn
  std::vector<RowSource> previous_sources_;
  std::vector<MarginRow> margin_rows_;  // in drawing order
  std::vector<MarginRow> previous_margin_rows_;
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::string styles_of_;  // the window style the looks are for
  std::unordered_map<std::string, CellStyle, StringHash, std::equal_to<>> styles_;
  struct KeptRows {
    LongLineRows rows;
    std::uint64_t used = 0;  // the last frame that asked for them
  };
  std::map<std::size_t, KeptRows> long_rows_;  // by line
  std::uint64_t frame_ = 0;
  Rect content_rect_;
};

using WindowPtr = std::shared_ptr<Window>;

}  // namespace tui

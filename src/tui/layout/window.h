#pragma once
// A window shows one control: it scrolls it, wraps or clips its lines, draws margins and the
// line prefix, places the cursor and turns mouse events into content positions.
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "tui/layout/container.h"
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
  bool dont_extend_width = false;   // never wider than the content asks
  bool dont_extend_height = false;  // never taller than the content asks
  std::vector<std::shared_ptr<Margin>> left_margins{};
  std::vector<std::shared_ptr<Margin>> right_margins{};
  LinePrefixFunction get_line_prefix{};
  int scroll_offset = 0;  // lines kept in view above and below the cursor
  bool always_hide_cursor = false;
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

  void create_content();
  void keep_cursor_in_view();
  void draw_rows(RenderContext& ctx, const std::string& style);
  void place_cursor(RenderContext& ctx) const;
  const Fragments& line(std::size_t i);
  std::vector<Row> rows_of(std::size_t line, int width);
  std::vector<Row> rows_of_long_line(std::size_t line, int width, const LineWidths& widths);
  const LineWidths* long_line(std::size_t line) const;
  // A long line's characters that a row without wrapping shows, scrolled sideways.
  Row visible_part(const Row& row, const LineWidths& widths, int width) const;
  std::size_t cursor_row_in_line(const std::vector<Row>& rows, std::size_t cursor_x) const;
  void scroll_to_cursor(const Point& cursor, int width, int height);
  // `frags` hold the line's characters from `base` on.
  void draw_row(RenderContext& ctx, const Row& row, const Fragments& frags, std::size_t base, int x, int y, int width,
                const std::string& style, DrawnRow& drawn);
  void draw_margins(RenderContext& ctx, const std::vector<std::shared_ptr<Margin>>& margins,
                    const std::vector<int>& widths, int x, const Rect& rect, const std::string& style);
  std::optional<Point> content_position(int x, int y) const;

  UIControlPtr control_;
  WindowOptions options_;
  UIContent content_;
  std::map<std::size_t, Fragments> lines_;  // lines fetched during this frame; the drawn piece of a long one
  std::size_t vertical_scroll_ = 0;
  int vertical_scroll_row_ = 0;   // first shown row inside the top line (very long wrapped lines)
  int horizontal_scroll_ = 0;     // cells, without wrapping
  bool scrolled_by_user_ = false;
  WindowRenderInfo render_info_;
  std::vector<DrawnRow> drawn_rows_;
  Rect content_rect_;
};

using WindowPtr = std::shared_ptr<Window>;

}  // namespace tui

/*
 * Draws a control's content into a rectangle with margins, and turns mouse events on the screen
 * back into content positions. A frame runs through write_to_screen: it fetches content, settles
 * the scroll position, draws rows, then margins, then places the cursor, each step reading what
 * the one before stored. Rows come from rows_of, which the scrolling, measuring and drawing code
 * share so that they agree on where lines wrap. What was drawn stays in drawn_rows_ and lines_ for
 * the mouse until the next frame, and with keep_rows unchanged rows are copied from their earlier
 * cells.
 */
#include "tui/layout/window.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "tui/layout/fragment_utils.h"

namespace tui {
namespace {

constexpr int WHEEL_LINES = 3;

int sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }

// Whether two lists of fragments draw the same cells.
bool same_look(const Fragments& a, const Fragments& b) {
  // Lists of different length compare unequal. Mouse handlers are left out because they do not
  // change the cells.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const Fragment& x, const Fragment& y) { return x.style == y.style && x.text == y.text; });
}

// Looks kept per window beyond this are forgotten at the next frame.
constexpr std::size_t MAX_KEPT_STYLES = 512;

// Where a row of `text` that would end at `end` ends instead so that no word is split: after
// the row's last blank, or at `end` when the row ends between words or holds one long word.
std::size_t word_boundary_before(const std::u32string& text, std::size_t start, std::size_t end) {
  // In "the quick fox" with room for 7, the row would end inside "quick"; going back finds the
  // blank at 3 and returns 4, so the next row starts with "quick". The result stays above start
  // for a non-empty row, so wrapping moves forward.
  if (end >= text.size() || text[end] == U' ' || text[end - 1] == U' ') return end;
  for (std::size_t i = end - 1; i > start; --i) {
    if (text[i - 1] == U' ') return i;
  }
  return end;
}

}  // namespace

Margin::~Margin() = default;

Window::Window(UIControlPtr control, WindowOptions options)
    : control_(std::move(control)), options_(std::move(options)) {}

Dimension Window::preferred_width(int max_available) {
  if (options_.width) return *options_.width;
  const Document doc = control_->document();
  int margins = 0;
  for (const auto& m : options_.left_margins) margins += m->width(doc);
  for (const auto& m : options_.right_margins) margins += m->width(doc);
  // The control is asked only about the space the margins leave, and the margins are added back
  // afterwards: of 80 columns with 5 for margins it is offered 75, and a wish for 20 becomes 25.
  const auto wanted = control_->preferred_width(max_available - margins);
  Dimension d;
  d.preferred = wanted ? *wanted + margins : 0;
  if (options_.dont_extend_width) d.max = d.preferred;
  if (options_.dont_shrink_width) d.min = d.preferred;
  return d;
}

Dimension Window::preferred_height(int width, int max_available) {
  if (options_.height) return *options_.height;
  auto wanted = control_->preferred_height(width, max_available);
  // A control that already asks for all the rows available needs no count, since the result is
  // capped there anyway.
  if (wanted && options_.wrap_lines && *wanted < max_available) {
    // Wrapped lines need more rows than lines: count them, up to what is available.
    const Document doc = control_->document();
    int content_width = width;
    for (const auto& m : options_.left_margins) content_width -= m->width(doc);
    for (const auto& m : options_.right_margins) content_width -= m->width(doc);
    content_width = std::max(content_width, 1);
    // Measure with fresh content, leaving what the last frame drew (for the mouse) in place.
    auto drawn_content = std::exchange(content_, control_->create_content(content_width, max_available));
    auto drawn_lines = std::exchange(lines_, {});
    int rows = 0;
    for (std::size_t l = 0; l < content_.line_count && rows < max_available; ++l) {
      // The limit shrinks as rows are counted, so one very long line is not wrapped beyond what
      // can be shown. Lines of 25, 5 and 0 one-cell characters at width 10 count as 3 + 1 + 1
      // rows.
      rows += static_cast<int>(rows_of(l, content_width).size_up_to(static_cast<std::size_t>(max_available - rows)));
    }
    wanted = rows;
    content_ = std::move(drawn_content);
    lines_ = std::move(drawn_lines);
  }
  Dimension d;
  d.preferred = wanted ? std::min(*wanted, max_available) : 0;
  if (options_.dont_extend_height) d.max = d.preferred;
  return d;
}

// Each line is fetched once and then served from lines_, so rows_of can be called repeatedly for
// scrolling and drawing. The reference points into lines_ and must not be used after that is
// cleared. Without a shared line the fragments are wrapped in a new object, which the row
// comparison will not take for an earlier one.
const std::shared_ptr<const Fragments>& Window::shared_line(std::size_t i) {
  auto it = lines_.find(i);
  if (it == lines_.end()) {
    std::shared_ptr<const Fragments> fetched = content_.get_shared_line ? content_.get_shared_line(i) : nullptr;
    if (!fetched) fetched = std::make_shared<const Fragments>(content_.get_line ? content_.get_line(i) : Fragments{});
    it = lines_.emplace(i, std::move(fetched)).first;
  }
  return it->second;
}

const Fragments& Window::line(std::size_t i) { return *shared_line(i); }

// The line is compared by pointer, not by text; the source holds a share of it, so its address
// cannot pass to another line meanwhile. The prefix is built anew each frame and is compared by
// look. The screen row y is left out on purpose: a scrolled row can be copied to its new place.
bool Window::RowSource::same_input(const RowSource& other) const {
  return line == other.line && base == other.base && row.line == other.row.line &&
         row.wrap_count == other.row.wrap_count && row.start == other.row.start && row.end == other.row.end &&
         row.start_cell == other.row.start_cell && x == other.x && width == other.width &&
         horizontal_scroll == other.horizontal_scroll && align == other.align && wrap_lines == other.wrap_lines &&
         same_look(row.prefix, other.row.prefix);
}

// The cache key is the fragment's style alone, so entries hold only for the window style in
// styles_of_. check_styles has to run before the first call in a frame.
CellStyle Window::resolve(RenderContext& ctx, std::string_view fragment_style) {
  if (!options_.keep_rows) return ctx.resolve(join_styles(styles_of_, fragment_style));
  if (const auto it = styles_.find(fragment_style); it != styles_.end()) return it->second;
  const CellStyle look = ctx.resolve(join_styles(styles_of_, fragment_style));
  styles_.emplace(std::string(fragment_style), look);
  return look;
}

void Window::check_styles(RenderContext& ctx, const std::string& style) {
  // The window style can be unchanged while the resolver now gives other looks, so each kept style
  // is resolved again and compared. On any difference the rows of the last frame go too, as their
  // cells carry the old look.
  bool same = style == styles_of_ && styles_.size() <= MAX_KEPT_STYLES;
  for (auto it = styles_.begin(); same && it != styles_.end(); ++it) {
    same = ctx.resolve(join_styles(style, it->first)) == it->second;
  }
  if (same) return;
  styles_.clear();
  styles_of_ = style;
  previous_sources_.clear();
  previous_margin_rows_.clear();
}

std::optional<Cell> Window::cell_before(const Screen& screen, int x, int y) {
  // x may equal the screen width here, because the cell read is the one to its left.
  if (x <= 0 || x > screen.width() || y < 0 || y >= screen.height()) return std::nullopt;
  return screen.at(x - 1, y);
}

bool Window::keepable(const Screen& screen, int x, int y, int width, const std::optional<Cell>& before) {
  // Rows reaching outside the screen are not kept, since their cells could not all be read back.
  if (x < 0 || width <= 0 || x + width > screen.width() || y < 0 || y >= screen.height()) return false;
  // A mark at a row's start joins the cell before it, which the copy would not.
  return x == 0 || (before && screen.at(x - 1, y) == *before);
}

const LineWidths* Window::long_line(std::size_t line_index) const {
  // Both callbacks are needed: widths alone would give rows whose characters could not be fetched.
  // nullptr means the line is handled whole.
  return content_.get_line_widths && content_.get_line_piece ? content_.get_line_widths(line_index) : nullptr;
}

Fragments Window::prefix(std::size_t line, int wrap_count) const {
  return options_.get_line_prefix ? options_.get_line_prefix(line, wrap_count) : Fragments{};
}

bool Window::LineRows::has(std::size_t row) {
  if (!long_) return row < rows_.size();
  // When has(row) is false the long line has been worked out to its end, so count() adds no work
  // here.
  return long_->has(row) || (row == long_->count() && has_cursor_row());
}

// A cursor after the last character of a full last row needs one more, empty row to stand on;
// rows_of adds the same row for ordinary lines.
bool Window::LineRows::has_cursor_row() { return cursor_past_end_ && long_->last_row_full(); }

std::size_t Window::LineRows::size() {
  if (!long_) return rows_.size();
  return long_->count() + (has_cursor_row() ? 1 : 0);
}

std::size_t Window::LineRows::size_up_to(std::size_t limit) {
  if (limit == 0) return 0;
  // Gives the smaller of size() and limit without wrapping the rest: a limit of 24 on a line of a
  // thousand rows works out only 24 of them.
  return has(limit - 1) ? limit : size();
}

Window::Row Window::LineRows::at(std::size_t row) {
  if (!long_) return rows_[row];
  // The row must exist, so one that long_ does not have is the extra cursor row: an empty range at
  // the end of the row before it.
  const bool cursor_row = !long_->has(row);
  const std::size_t start = cursor_row ? long_->end(row - 1) : long_->start(row);
  const std::size_t end = cursor_row ? start : long_->end(row);
  return {line_, static_cast<int>(row), start, end, window_->prefix(line_, static_cast<int>(row))};
}

std::size_t Window::LineRows::row_of(std::size_t x) {
  // With the cursor past the end, the last row is returned whatever x is, which includes the extra
  // cursor row.
  if (long_) return cursor_past_end_ ? size() - 1 : long_->row_of(x);
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    if (x < rows_[r].end) return r;
  }
  return rows_.size() - 1;
}

Window::Row Window::visible_part(const Row& row, const LineWidths& widths, int width) const {
  Row part = row;
  const int room = std::max(1, width - fragments_width(row.prefix));
  int align = 0;
  const int line_width = widths.cells_before(widths.length());
  // The alignment must be worked out just as in draw_row, or the piece fetched would not be the
  // one that shows.
  if (options_.align == Align::Right) align = std::max(0, room - line_width);
  if (options_.align == Align::Center) align = std::max(0, (room - line_width) / 2);
  const int first_cell = std::max(0, horizontal_scroll_ - align);
  // One character more on either side: a wide one cut by an edge still shows as a blank.
  const std::size_t from = widths.index_at_cell(first_cell);
  // With one-cell characters, a scroll of 100 and room for 80, the range is 99 to 182, a little
  // more than the 100 to 179 that show.
  part.start = std::clamp<std::size_t>(from > 0 ? from - 1 : 0, row.start, row.end);
  part.end = std::clamp<std::size_t>(widths.index_at_cell(first_cell + room) + 2, part.start, row.end);
  // Lets draw_row place the first character without having the ones before it.
  part.start_cell = widths.cells_before(part.start);
  return part;
}

// Splits one line into rows at the given width, in one of two ways. A long line uses rows kept
// between frames and answers lazily; any other line is measured character by character on each
// call. Without wrapping, both give a single row over the whole line.
Window::LineRows Window::rows_of(std::size_t line_index, int width) {
  const auto prefix = [&](int wrap) { return this->prefix(line_index, wrap); };
  if (const LineWidths* widths = long_line(line_index)) {
    if (!options_.wrap_lines) return LineRows({{line_index, 0, 0, widths->length(), prefix(0)}});
    KeptRows& kept = long_rows_[line_index];
    // Marks the entry as in use, so that write_to_screen does not drop it at the next frame.
    kept.used = frame_;
    // The room of each row after the first is taken from the prefix of the second, so for long
    // lines the later prefixes should all be equally wide.
    kept.rows.update(*widths, width - fragments_width(prefix(0)), width - fragments_width(prefix(1)));
    const bool cursor_past_end = content_.cursor && static_cast<std::size_t>(content_.cursor->y) == line_index &&
                                 static_cast<std::size_t>(content_.cursor->x) >= widths->length();
    return LineRows(*this, line_index, kept.rows, cursor_past_end);
  }
  const Fragments& frags = line(line_index);
  std::vector<Row> rows;
  if (!options_.wrap_lines) {
    rows.push_back({line_index, 0, 0, fragments_length(frags), prefix(0)});
    return LineRows(std::move(rows));
  }
  std::vector<int> widths;
  std::u32string chars;
  widths.reserve(fragments_length(frags));
  for (const auto& f : frags) {
    for (const char32_t c : f.text) widths.push_back(char_width(c));
    if (options_.wrap_at_words) chars += f.text;
  }
  std::size_t i = 0;
  int wrap = 0;
  // The body runs at least once, so an empty line still takes one row.
  do {
    Row row{line_index, wrap, i, i, prefix(wrap)};
    const int room = std::max(1, width - fragments_width(row.prefix));
    int used = 0;
    // The first character goes in even if it is too wide, otherwise the loop would never advance.
    // At room 4, six one-cell characters give the rows 0 to 4 and 4 to 6.
    while (i < widths.size() && (used + widths[i] <= room || i == row.start)) {
      used += widths[i];
      ++i;
    }
    if (options_.wrap_at_words) {
      const std::size_t end = word_boundary_before(chars, row.start, i);
      // The cells of the characters handed back to the next row are taken off, so that the test
      // for a full row below sees what really stays.
      for (; i > end; --i) used -= widths[i - 1];
    }
    row.end = i;
    const bool full = used >= room;
    rows.push_back(std::move(row));
    ++wrap;
    // A cursor after the last character of a full row shows at the start of the next one.
    if (i == widths.size() && full && content_.cursor && static_cast<std::size_t>(content_.cursor->y) == line_index &&
        static_cast<std::size_t>(content_.cursor->x) >= widths.size()) {
      rows.push_back({line_index, wrap, i, i, prefix(wrap)});
    }
  } while (i < widths.size());
  return LineRows(std::move(rows));
}

void Window::scroll_lines(int delta) {
  const long long target = static_cast<long long>(vertical_scroll_) + delta;
  const long long last = render_info_.content_height > 0 ? static_cast<long long>(render_info_.content_height) - 1 : 0;
  vertical_scroll_ = static_cast<std::size_t>(std::clamp<long long>(target, 0, last));
  vertical_scroll_row_ = 0;
  // Tells the next create_content to bring the cursor along; otherwise scroll_to_cursor would pull
  // the view straight back.
  scrolled_by_user_ = true;
}

// The line is not checked here; keep_cursor_in_view corrects one past the end at the next frame.
// The user flag stays as it is, so this call alone does not make the cursor follow the view.
void Window::set_vertical_scroll(std::size_t line) {
  vertical_scroll_ = line;
  vertical_scroll_row_ = 0;
}

// Moves the view only as far as needed to show the cursor and its context lines. Going up is
// handled first; after that the bottom target cannot lie above the view, so the unsigned
// subtraction further down cannot wrap. Width and height must be above zero.
void Window::scroll_to_cursor(const Point& cursor, int width, int height) {
  const std::size_t count = std::max<std::size_t>(content_.line_count, 1);
  const std::size_t cursor_line = std::min<std::size_t>(cursor.y, count - 1);
  const int cursor_row = static_cast<int>(rows_of(cursor_line, width).row_of(static_cast<std::size_t>(cursor.x)));
  // At most half the window can be context, so the demands above and below never conflict: with
  // height 5 and an offset of 10, 2 lines are kept on either side.
  const std::size_t offset = static_cast<std::size_t>(std::max(0, std::min(options_.scroll_offset, (height - 1) / 2)));

  // Context lines above the cursor.
  const std::size_t top_line = cursor_line >= offset ? cursor_line - offset : 0;
  if (top_line < vertical_scroll_ || (top_line == vertical_scroll_ && top_line == cursor_line &&
                                       cursor_row < vertical_scroll_row_)) {
    vertical_scroll_ = top_line;
    // If the view now starts on the cursor's own line, it must not start below the cursor's row;
    // an earlier line is shown from its first row.
    vertical_scroll_row_ = top_line == cursor_line ? std::min(vertical_scroll_row_, cursor_row) : 0;
    if (top_line == cursor_line && cursor_row < vertical_scroll_row_) vertical_scroll_row_ = cursor_row;
    return;
  }
  // Context lines below the cursor: the bottom row that must be visible.
  const std::size_t bottom_line = std::min(cursor_line + offset, count - 1);
  const int bottom_row = bottom_line == cursor_line ? cursor_row
                                                    : static_cast<int>(rows_of(bottom_line, width).size()) - 1;
  // Rows from the current top to the bottom target, stopping once they overflow.
  if (bottom_line - vertical_scroll_ <= static_cast<std::size_t>(height)) {
    // Starts below zero for the rows of the top line that are already scrolled off. With height
    // 10, start row 2, a top line of 5 rows and bottom row 3 of the next line, the sum is -2 + 5 +
    // 4 = 7, so the view stays.
    int rows = -vertical_scroll_row_;
    for (std::size_t l = vertical_scroll_; l < bottom_line && rows <= height; ++l) {
      // One row more than fits is enough to know that the target does not.
      rows += static_cast<int>(rows_of(l, width).size_up_to(static_cast<std::size_t>(height + 1 - rows)));
    }
    rows += bottom_row + 1;
    if (rows <= height) return;
  }
  show_at_bottom(bottom_line, bottom_row, width, height);
}

// Sets the scroll position so that the given row becomes the window's last. With height 10 and
// bottom row 1, 8 rows are left; a line of 5 leaves 3, and a line of 7 above it then starts at its
// row 4.
void Window::show_at_bottom(std::size_t bottom_line, int bottom_row, int width, int height) {
  // Walk back from the bottom target until the window is full.
  int left = height - (bottom_row + 1);
  std::size_t l = bottom_line;
  if (left < 0) {  // the line alone is taller than the window
    vertical_scroll_ = bottom_line;
    // With height 10 and bottom row 14, the view starts at row 5 and shows rows 5 to 14.
    vertical_scroll_row_ = bottom_row + 1 - height;
    return;
  }
  vertical_scroll_row_ = 0;
  while (l > 0 && left > 0) {
    // The full count is needed here, because it is the line's last rows that are shown.
    const int h = static_cast<int>(rows_of(l - 1, width).size());
    --l;
    if (h > left) {  // only the last rows of this line fit
      vertical_scroll_row_ = h - left;
      break;
    }
    left -= h;
  }
  vertical_scroll_ = l;
}

void Window::fill_to_text_end(int width, int height) {
  // The top line may have fewer rows at the new width than the row the view started at.
  const int top_rows = static_cast<int>(rows_of(vertical_scroll_, width).size_up_to(
      static_cast<std::size_t>(vertical_scroll_row_) + 1));
  vertical_scroll_row_ = std::min(vertical_scroll_row_, std::max(top_rows - 1, 0));
  int rows = -vertical_scroll_row_;
  for (std::size_t l = vertical_scroll_; l < content_.line_count && rows < height; ++l) {
    rows += static_cast<int>(rows_of(l, width).size_up_to(static_cast<std::size_t>(height - rows)));
  }
  if (rows >= height) return;
  const std::size_t last = content_.line_count - 1;
  show_at_bottom(last, static_cast<int>(rows_of(last, width).size()) - 1, width, height);
}

void Window::write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) {
  std::string style = join_styles(parent_style, options_.style);
  if (options_.get_style) style = join_styles(style, options_.get_style());
  // Lines are fetched anew for each frame; the row sources hold their own shares of the old ones
  // for comparison.
  lines_.clear();
  // The last frame's rows move aside so that drawing can take from them while it fills the new
  // lists. previous_rows_ and previous_sources_ match index by index.
  previous_rows_ = std::exchange(drawn_rows_, {});
  previous_sources_ = std::exchange(row_sources_, {});
  previous_margin_rows_ = std::exchange(margin_rows_, {});
  // Has to come after the swap, since it may discard the previous sources, and before the fill,
  // which is the first to resolve a style.
  check_styles(ctx, style);
  ctx.screen.fill(rect.x, rect.y, rect.width, rect.height, resolve(ctx, ""));
  ++frame_;
  // Wrapping kept for a long line survives one frame without use: when frame_ becomes 8, entries
  // used in 7 stay and those last used in 6 go.
  std::erase_if(long_rows_, [&](const auto& entry) { return entry.second.used + 1 < frame_; });

  const Document doc = control_->document();
  std::vector<int> left_widths, right_widths;
  for (const auto& m : options_.left_margins) left_widths.push_back(std::max(0, m->width(doc)));
  for (const auto& m : options_.right_margins) right_widths.push_back(std::max(0, m->width(doc)));
  const int width = std::max(0, rect.width - sum(left_widths) - sum(right_widths));
  // The steps that follow take their area from this member, so it must be set before
  // create_content.
  content_rect_ = {rect.x + sum(left_widths), rect.y, width, rect.height};

  create_content();
  keep_cursor_in_view();
  draw_rows(ctx);
  // Margins come after the rows because create_margin reads the render_info_ that draw_rows has
  // just filled.
  draw_margins(ctx, options_.left_margins, left_widths, rect.x, rect);
  draw_margins(ctx, options_.right_margins, right_widths, content_rect_.x + width, rect);
  // Rows nobody claimed are released now, along with their shares of old lines.
  previous_rows_.clear();
  previous_sources_.clear();
  previous_margin_rows_.clear();
  if (ctx.focused_window == this) place_cursor(ctx);

  // The handler is stored outside the window and may outlive it, so it holds only a weak reference
  // and reports the event as not handled once the window is gone.
  std::weak_ptr<Window> self = weak_from_this();
  ctx.mouse_handlers.set(content_rect_, [self](const MouseEvent& e) {
    const auto window = self.lock();
    return window ? window->handle_mouse(e) : false;
  });
}

void Window::create_content() {
  const int width = content_rect_.width;
  const int height = content_rect_.height;
  content_ = control_->create_content(width, height);
  // After the wheel moved the view away from the cursor, the cursor follows the view.
  if (scrolled_by_user_ && content_.cursor && content_.line_count > 0) {
    const std::size_t first = vertical_scroll_;
    const std::size_t last = std::min(content_.line_count - 1, first + std::max(height, 1) - 1);
    const auto row = static_cast<std::size_t>(content_.cursor->y);
    if (row < first || row > last) {
      control_->move_cursor_into_view(first, last);
      lines_.clear();
      // Moving the cursor changes what the control reports, so the content is built again and the
      // lines fetched from the first one are dropped.
      content_ = control_->create_content(width, height);
    }
  }
  scrolled_by_user_ = false;
}

// Settles the scroll position before drawing: first a view past the end of the text, then a
// changed size, then the cursor, which has the last word. Each step may rely on vertical_scroll_
// being valid after the one before.
void Window::keep_cursor_in_view() {
  const int width = content_rect_.width;
  const int height = content_rect_.height;
  if (content_.line_count == 0) {
    vertical_scroll_ = 0;
  } else if (vertical_scroll_ >= content_.line_count) {
    // The text shrank under the view (a reload): its end goes to the bottom, with as much of it
    // above as fits, as when the text is first shown.
    const std::size_t last = content_.line_count - 1;
    vertical_scroll_ = last;
    vertical_scroll_row_ = 0;
    if (width > 0 && height > 0) {
      show_at_bottom(last, static_cast<int>(rows_of(last, width).size()) - 1, width, height);
    }
  }
  // render_info_ still describes the last frame here, as draw_rows resets it later. A width of 0
  // there means there is no earlier size to compare with.
  const bool resized = render_info_.window_width > 0 &&
                       (width != render_info_.window_width || height != render_info_.window_height);
  if (resized && content_.line_count > 0 && width > 0 && height > 0) fill_to_text_end(width, height);
  if (!content_.cursor || width <= 0 || height <= 0) {
    horizontal_scroll_ = 0;
    return;
  }
  scroll_to_cursor(*content_.cursor, width, height);
  if (options_.wrap_lines) return;
  // Without wrapping, keep the cursor's column in view.
  int cursor_cell = 0;
  std::size_t n = 0;
  if (const LineWidths* widths = long_line(static_cast<std::size_t>(content_.cursor->y))) {
    cursor_cell = widths->cells_before(std::min<std::size_t>(content_.cursor->x, widths->length()));
  } else {
    for (const auto& f : line(static_cast<std::size_t>(content_.cursor->y))) {
      for (const char32_t c : f.text) {
        // The count goes on across fragments, so after the cursor is reached each further fragment
        // stops at its first character.
        if (n++ >= static_cast<std::size_t>(content_.cursor->x)) break;
        cursor_cell += char_width(c);
      }
    }
  }
  const int prefix = options_.get_line_prefix ? fragments_width(options_.get_line_prefix(content_.cursor->y, 0)) : 0;
  const int room = std::max(1, width - prefix);
  if (cursor_cell < horizontal_scroll_) horizontal_scroll_ = cursor_cell;
  // The cursor's cell becomes the last one shown: with room 10 and the cursor in cell 12, the
  // scroll is 3 and cells 3 to 12 are visible.
  if (cursor_cell >= horizontal_scroll_ + room) horizontal_scroll_ = cursor_cell - room + 1;
}

// Draws lines from the scroll position until the window is full, adding one entry per screen row
// to displayed_lines and drawn_rows_. Only the first line can start at a later row. Rows are
// gathered before any is drawn, because a long line's piece is fetched once for all of them.
void Window::draw_rows(RenderContext& ctx) {
  const int width = content_rect_.width;
  const int bottom = content_rect_.y + content_rect_.height;
  render_info_ = {};
  render_info_.content_height = content_.line_count;
  render_info_.window_height = content_rect_.height;
  render_info_.window_width = width;
  render_info_.vertical_scroll = vertical_scroll_;
  if (content_.cursor) render_info_.cursor_line = static_cast<std::size_t>(content_.cursor->y);
  int y = content_rect_.y;
  bool first_line = true;
  for (std::size_t l = vertical_scroll_; l < content_.line_count && y < bottom && width > 0; ++l) {
    LineRows rows = rows_of(l, width);
    std::size_t first_row = 0;
    if (first_line && vertical_scroll_row_ > 0) {
      const auto wanted = static_cast<std::size_t>(vertical_scroll_row_);
      // Falls back to the line's last row if it has fewer rows than the scroll position says.
      first_row = rows.has(wanted) ? wanted : rows.size() - 1;
    }
    std::vector<Row> shown;
    for (std::size_t r = first_row; y + static_cast<int>(shown.size()) < bottom && rows.has(r); ++r) {
      shown.push_back(rows.at(r));
    }
    // False when the window's bottom cuts the line off. The cursor and mouse code use it to tell
    // the end of the line from a mere wrap.
    const bool line_ends = !rows.has(first_row + shown.size());
    // A long line comes in a piece: the characters of the rows shown.
    std::shared_ptr<const Fragments> frags;
    std::size_t base = 0;
    if (const LineWidths* widths = long_line(l)) {
      if (!options_.wrap_lines) shown.front() = visible_part(shown.front(), *widths, width);
      base = shown.front().start;
      // The piece is stored in lines_ as well, because the fragment numbers recorded in the drawn
      // rows refer to it and handle_mouse looks them up there.
      frags = lines_[l] = std::make_shared<const Fragments>(content_.get_line_piece(l, base, shown.back().end));
    } else {
      frags = shared_line(l);
    }
    for (std::size_t r = 0; r < shown.size(); ++r) {
      DrawnRow drawn;
      drawn.last_of_line = line_ends && r + 1 == shown.size();
      draw_kept_row(ctx,
                    {frags, base, std::move(shown[r]), content_rect_.x, width, horizontal_scroll_, options_.align,
                     options_.wrap_lines, {}},
                    *frags, y, drawn);
      render_info_.displayed_lines.push_back(l);
      drawn_rows_.push_back(std::move(drawn));
      ++y;
    }
    first_line = false;
  }
}

// Looks for a row of the last frame drawn from the same input and copies its cells; otherwise
// draws the row and saves its cells if they can be copied later.
void Window::draw_kept_row(RenderContext& ctx, RowSource source, const Fragments& frags, int y, DrawnRow& drawn) {
  for (std::size_t i = 0; options_.keep_rows && i < previous_sources_.size(); ++i) {
    RowSource& kept = previous_sources_[i];
    // Empty cells mark a row that could not be kept or has already been claimed; a claimed one has
    // also lost its drawn row.
    if (kept.cells.empty() || !kept.same_input(source)) continue;
    ctx.screen.copy_cells(source.x, y, kept.cells);
    const bool last_of_line = drawn.last_of_line;
    // The recorded columns do not depend on the screen row, so they can be taken over. Only y and
    // last_of_line belong to this frame.
    drawn = std::move(previous_rows_[i]);
    drawn.y = y;
    drawn.last_of_line = last_of_line;
    source.cells = std::move(kept.cells);
    kept.cells.clear();
    row_sources_.push_back(std::move(source));
    return;
  }
  // Must be read before drawing, as keepable compares it with the same cell afterwards.
  const std::optional<Cell> before = cell_before(ctx.screen, source.x, y);
  draw_row(ctx, source.row, frags, source.base, source.x, y, source.width, drawn);
  if (options_.keep_rows && keepable(ctx.screen, source.x, y, source.width, before)) {
    const auto cells = ctx.screen.cells(source.x, y, source.width);
    source.cells.assign(cells.begin(), cells.end());
  }
  row_sources_.push_back(std::move(source));
}

void Window::place_cursor(RenderContext& ctx) const {
  if (!content_.cursor) return;
  const auto cx = static_cast<std::size_t>(content_.cursor->x);
  for (const auto& row : drawn_rows_) {
    if (row.line != static_cast<std::size_t>(content_.cursor->y)) continue;
    // A position at a row's end belongs to the next row unless the line ends here. For rows 0 to 4
    // and 4 to 6, position 4 is on the second row and 6 just after its last character.
    if (cx < row.start || (cx >= row.end && !row.last_of_line)) continue;
    int x = row.content_x;
    if (cx < row.end) {
      x = row.char_x[cx - row.start];
    } else if (!row.char_x.empty()) {
      x = row.char_x.back() < 0 ? -1 : row.char_x.back() + row.char_w.back();
    }
    if (x < 0) return;  // scrolled out sideways
    // Past a last character that touches the edge, the cursor stays on the final column.
    x = std::min(x, content_rect_.x + content_rect_.width - 1);
    // Set even when the cursor is hidden, so that floats can still be placed by it.
    ctx.cursor = Point{x, row.y};
    if (content_.show_cursor && !options_.always_hide_cursor) ctx.screen.cursor = Point{x, row.y};
    return;
  }
}

// Draws one row and records, for each of its characters, the column, width and fragment number
// that place_cursor and the mouse code need later. frags begins at character base of the line, and
// the fragments outside the row are skipped.
void Window::draw_row(RenderContext& ctx, const Row& row, const Fragments& frags, std::size_t base, int x, int y,
                      int width, DrawnRow& drawn) {
  const int right = x + width;
  drawn.line = row.line;
  drawn.start = row.start;
  drawn.end = row.end;
  drawn.y = y;
  // Prefix, never scrolled.
  for (const auto& f : row.prefix) {
    if (x >= right) break;
    // Moves x past the prefix, so from here on x is the left edge of the text and alignment uses
    // only the space that remains.
    x = ctx.screen.put(x, y, f.text, resolve(ctx, f.style), right);
  }
  int offset = 0;
  if (!options_.wrap_lines) {
    const LineWidths* widths = long_line(row.line);
    const int line_width = widths ? widths->cells_before(widths->length()) : fragments_width(frags);
    if (options_.align == Align::Right) offset = std::max(0, right - x - line_width);
    if (options_.align == Align::Center) offset = std::max(0, (right - x - line_width) / 2);
    // Scrolling shifts the text left, so cell can start before x; characters there are recorded
    // but not drawn.
    offset -= horizontal_scroll_;
  }
  std::size_t index = base;  // character index within the line
  int cell = x + offset;      // where the next character would go
  drawn.content_x = cell;
  cell += row.start_cell;
  const std::size_t row_length = row.end > row.start ? row.end - row.start : 0;
  drawn.char_x.reserve(row_length);
  drawn.char_w.reserve(row_length);
  drawn.frag.reserve(row_length);
  std::u32string visible;
  for (std::size_t fi = 0; fi < frags.size(); ++fi) {
    const auto& f = frags[fi];
    const std::size_t begin = index;
    index += f.text.size();
    if (index <= row.start || begin >= row.end) continue;
    const std::size_t from = std::max(begin, row.start);
    const std::size_t to = std::min(index, row.end);
    visible.clear();
    int visible_x = -1;
    for (std::size_t i = from; i < to; ++i) {
      const char32_t c = f.text[i - begin];
      const int w = char_width(c);
      const bool shown = cell >= x && cell + w <= right;
      // -1 means not visible. A wide character cut at the right edge keeps its first column, so it
      // can still be clicked: with right at 10 and two cells from 9, it records 9 and shows a
      // blank there.
      drawn.char_x.push_back(shown ? cell : (cell >= x && cell < right ? cell : -1));
      drawn.char_w.push_back(w);
      drawn.frag.push_back(static_cast<int>(fi));
      if (shown) {
        // The visible characters of a fragment go out in a single put, which needs the column of
        // the first.
        if (visible_x < 0) visible_x = cell;
        visible.push_back(c);
      } else if (cell >= x && cell < right) {
        // A wide character cut by the edge: a blank instead.
        if (visible_x < 0) visible_x = cell;
        visible.push_back(U' ');
      }
      cell += w;
    }
    if (visible_x >= 0 && !visible.empty()) {
      ctx.screen.put(visible_x, y, visible, resolve(ctx, f.style), right);
    }
  }
}

void Window::draw_margins(RenderContext& ctx, const std::vector<std::shared_ptr<Margin>>& margins,
                          const std::vector<int>& widths, int x, const Rect& rect) {
  for (std::size_t i = 0; i < margins.size(); ++i) {
    // A margin without width is skipped before create_margin is called and takes no columns.
    if (widths[i] <= 0) continue;
    auto rows = split_lines(margins[i]->create_margin(render_info_, widths[i], rect.height));
    for (std::size_t r = 0; r < rows.size() && static_cast<int>(r) < rect.height; ++r) {
      draw_margin_row(ctx, {x, rect.y + static_cast<int>(r), widths[i], std::move(rows[r]), {}});
    }
    x += widths[i];
  }
}

void Window::draw_margin_row(RenderContext& ctx, MarginRow row) {
  // A row with mouse handlers has to be drawn each time, because copying cells would not register
  // its handlers for the new frame.
  const bool not_kept = !options_.keep_rows || std::any_of(row.fragments.begin(), row.fragments.end(),
                                                          [](const Fragment& f) { return bool(f.mouse_handler); });
  // The same place in the last frame's drawing order holds the same row unless something moved.
  const std::size_t at = margin_rows_.size();
  if (!not_kept && at < previous_margin_rows_.size()) {
    MarginRow& kept = previous_margin_rows_[at];
    // Unlike content rows, y is compared too, so a margin row is reused only in the same place.
    if (!kept.cells.empty() && kept.x == row.x && kept.y == row.y && kept.width == row.width &&
        same_look(kept.fragments, row.fragments)) {
      ctx.screen.copy_cells(row.x, row.y, kept.cells);
      margin_rows_.push_back(std::move(kept));
      return;
    }
  }
  const std::optional<Cell> before = cell_before(ctx.screen, row.x, row.y);
  int cx = row.x;
  const int right = row.x + row.width;
  for (const auto& f : row.fragments) {
    if (cx >= right) break;
    const int next = ctx.screen.put(cx, row.y, f.text, resolve(ctx, f.style), right);
    // put returns the column after the text, so the handler covers just the cells this fragment
    // took.
    if (f.mouse_handler) ctx.mouse_handlers.set({cx, row.y, next - cx, 1}, f.mouse_handler);
    cx = next;
  }
  if (!not_kept && keepable(ctx.screen, row.x, row.y, row.width, before)) {
    const auto cells = ctx.screen.cells(row.x, row.y, row.width);
    row.cells.assign(cells.begin(), cells.end());
  }
  margin_rows_.push_back(std::move(row));
}

// Finds the character under a screen cell from the recorded columns. A cell left of the text, such
// as one in the prefix, gives the row's first visible character. Above the first drawn row there
// is no position.
std::optional<Point> Window::content_position(int x, int y) const {
  for (const auto& row : drawn_rows_) {
    if (row.y != y) continue;
    std::size_t index = row.end;
    // Right of a wrapped row the last character is used, as the end already belongs to the next
    // row: for rows 0 to 4 and 4 to 6, the first gives 3 and the second 6.
    if (!row.last_of_line && row.end > row.start) index = row.end - 1;
    for (std::size_t i = 0; i < row.char_x.size(); ++i) {
      if (row.char_x[i] < 0) continue;
      if (x < row.char_x[i] + row.char_w[i]) {
        index = row.start + i;
        break;
      }
    }
    return Point{static_cast<int>(index), static_cast<int>(row.line)};
  }
  if (drawn_rows_.empty() || y < drawn_rows_.front().y) return std::nullopt;
  // Below the last line: the end of the content.
  const auto& last = drawn_rows_.back();
  return Point{static_cast<int>(last.end), static_cast<int>(last.line)};
}

// Offers the event to the fragment under it, then to the control, and uses the wheel for scrolling
// only when neither took it. The handlers get content coordinates, while rows are found by the
// screen ones.
bool Window::handle_mouse(const MouseEvent& screen_event) {
  const auto pos = content_position(screen_event.x, screen_event.y);
  if (pos) {
    MouseEvent event = screen_event;
    event.x = pos->x;
    event.y = pos->y;
    // A fragment's own handler first.
    for (const auto& row : drawn_rows_) {
      if (row.y != screen_event.y) continue;
      const auto it = lines_.find(row.line);
      // This wraps to a huge number if the position lies before the row, so the next test also
      // compares with row.start. A position past the last character has no fragment and goes to
      // the control.
      const std::size_t i = static_cast<std::size_t>(pos->x) - row.start;
      if (it != lines_.end() && pos->x >= static_cast<int>(row.start) && i < row.frag.size()) {
        const auto& f = (*it->second)[static_cast<std::size_t>(row.frag[i])];
        if (f.mouse_handler && f.mouse_handler(event)) return true;
      }
      break;
    }
    if (control_->mouse_handler(event)) return true;
  }
  if (screen_event.type == MouseEventType::ScrollUp || screen_event.type == MouseEventType::ScrollDown) {
    // Only the scroll position changes here; the new view appears when the window is next drawn.
    scroll_lines(screen_event.type == MouseEventType::ScrollUp ? -WHEEL_LINES : WHEEL_LINES);
    return true;
  }
  return false;
}

}  // namespace tui

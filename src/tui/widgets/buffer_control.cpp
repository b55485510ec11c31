#include "tui/widgets/buffer_control.h"

#include <algorithm>

#include "tui/layout/fragment_utils.h"
#include "tui/layout/render_context.h"
#include "tui/text/control_chars.h"

namespace tui {
namespace {

// Expands control characters; returns the positions mapping like a processor would.
Transformation show_control_characters(const Fragments& fragments) {
  bool any = false;
  for (const auto& f : fragments) {
    any = any || std::any_of(f.text.begin(), f.text.end(), is_control_character);
  }
  if (!any) return {fragments, {}, {}};
  auto starts = std::make_shared<std::vector<std::size_t>>();
  Fragments out;
  std::size_t pos = 0;
  for (const auto& f : fragments) {
    std::u32string run;
    for (const char32_t c : f.text) {
      starts->push_back(pos);
      if (!is_control_character(c)) {
        run.push_back(c);
        ++pos;
        continue;
      }
      if (!run.empty()) out.push_back({f.style, std::exchange(run, {}), f.mouse_handler});
      out.push_back({join_styles(f.style, "class:control-character"), caret_notation(c), f.mouse_handler});
      pos += 2;
    }
    if (!run.empty()) out.push_back({f.style, run, f.mouse_handler});
  }
  starts->push_back(pos);
  return {std::move(out),
          [starts](std::size_t i) { return (*starts)[std::min(i, starts->size() - 1)]; },
          [starts](std::size_t d) {
            return static_cast<std::size_t>(std::upper_bound(starts->begin(), starts->end(), d) - starts->begin()) - 1;
          }};
}

// Appends `style` to the characters [from, to) of the fragments, splitting where needed.
void style_range(Fragments& fragments, std::size_t from, std::size_t to, std::string_view style) {
  if (from >= to) return;
  Fragments out;
  std::size_t pos = 0;
  for (auto& f : fragments) {
    const std::size_t begin = pos;
    const std::size_t end = pos + f.text.size();
    pos = end;
    if (end <= from || begin >= to) {
      out.push_back(std::move(f));
      continue;
    }
    const std::size_t a = std::max(from, begin) - begin;
    const std::size_t b = std::min(to, end) - begin;
    if (a > 0) out.push_back({f.style, f.text.substr(0, a), f.mouse_handler});
    out.push_back({join_styles(f.style, style), f.text.substr(a, b - a), f.mouse_handler});
    if (b < f.text.size()) out.push_back({f.style, f.text.substr(b), f.mouse_handler});
  }
  fragments = std::move(out);
}

PositionMapping then(PositionMapping first, PositionMapping second) {
  if (!second) return first;
  if (!first) return second;
  return [first = std::move(first), second = std::move(second)](std::size_t i) { return second(first(i)); };
}

std::size_t map_position(const PositionMapping& m, std::size_t i) { return m ? m(i) : i; }

}  // namespace

BufferControl::BufferControl(std::shared_ptr<Buffer> buffer, BufferControlOptions options)
    : buffer_(std::move(buffer)), options_(std::move(options)) {
  lexer_cache_.set_lexer(options_.lexer);
}

std::optional<int> BufferControl::preferred_width(int) { return std::nullopt; }

std::optional<int> BufferControl::preferred_height(int, int max_available) {
  const auto lines = buffer_->text().line_count();
  return static_cast<int>(std::min<std::size_t>(lines, static_cast<std::size_t>(std::max(max_available, 0))));
}

BufferControl::ProcessedLine BufferControl::process(std::size_t row) {
  const Text& text = frame_document_.text();
  if (text.line_end(row) - text.line_start(row) > kLongLineLimit) return process_long(row);
  ProcessedLine line;
  line.fragments = lexer_cache_.line(text, row);

  PositionMapping s2d;  // empty: identity
  PositionMapping d2s;
  const PositionMapping current = [&s2d](std::size_t i) { return map_position(s2d, i); };
  for (const auto& processor : options_.processors) {
    const TransformationInput input{*buffer_, frame_document_, row, current, line.fragments, frame_width_, frame_height_};
    Transformation t = processor->apply_transformation(input);
    line.fragments = std::move(t.fragments);
    s2d = then(std::move(s2d), std::move(t.source_to_display));
    d2s = then(std::move(t.display_to_source), std::move(d2s));
  }
  Transformation shown = show_control_characters(line.fragments);
  line.fragments = std::move(shown.fragments);
  s2d = then(std::move(s2d), std::move(shown.source_to_display));
  d2s = then(std::move(shown.display_to_source), std::move(d2s));

  // Selection, painted over whatever the processors made of the characters.
  if (frame_document_.selection()) {
    const auto [from, to] = frame_document_.selection_range();
    const Index line_start = text.line_start(row);
    const Index line_end = text.line_end(row);
    if (from <= line_end && to > line_start) {
      const std::size_t a = map_position(s2d, std::max(from, line_start) - line_start);
      const std::size_t b = map_position(s2d, std::min(to, line_end) - line_start);
      style_range(line.fragments, a, b, "class:selected-text");
      if (to > line_end) line.fragments.push_back({"class:selected-text", U" ", {}});
    }
  }
  line.source_to_display = s2d ? s2d : PositionMapping([](std::size_t i) { return i; });
  line.display_to_source = d2s ? d2s : PositionMapping([](std::size_t i) { return i; });
  return line;
}

// Shows a part of a very long line, plain: three blocks of at least a screenful each, the cursor
// in the middle one. Blocks are whole rows wide, so moving within a block keeps the picture.
BufferControl::ProcessedLine BufferControl::process_long(std::size_t row) {
  const Text& text = frame_document_.text();
  const Index line_start = text.line_start(row);
  const std::size_t length = text.line_end(row) - line_start;
  const auto width = static_cast<std::size_t>(std::max(frame_width_, 1));
  const std::size_t screenful = std::max(kLongLineLimit / 3, width * static_cast<std::size_t>(std::max(frame_height_, 1)));
  const std::size_t block = (screenful + width - 1) / width * width;
  std::size_t start = 0;
  if (frame_document_.cursor_position_row() == row) {
    const std::size_t col = frame_document_.cursor_position_col();
    start = col < block ? 0 : col / block * block - block;
  }
  const std::size_t count = std::min(3 * block, length - start);

  ProcessedLine line;
  Transformation shown = show_control_characters({{"", text.u32(line_start + start, count), {}}});
  line.fragments = std::move(shown.fragments);
  if (frame_document_.selection()) {
    const auto [from, to] = frame_document_.selection_range();
    const Index shown_from = line_start + start;
    const Index shown_to = shown_from + count;
    if (from < shown_to && to > shown_from) {
      style_range(line.fragments, map_position(shown.source_to_display, std::max(from, shown_from) - shown_from),
                  map_position(shown.source_to_display, std::min(to, shown_to) - shown_from), "class:selected-text");
    }
  }
  line.source_to_display = [start, count, s2d = std::move(shown.source_to_display)](std::size_t i) {
    return map_position(s2d, std::clamp(i, start, start + count) - start);
  };
  line.display_to_source = [start, d2s = std::move(shown.display_to_source)](std::size_t d) {
    return start + map_position(d2s, d);
  };
  return line;
}

const BufferControl::ProcessedLine& BufferControl::processed_line(std::size_t row) {
  auto it = frame_lines_.find(row);
  if (it == frame_lines_.end()) it = frame_lines_.emplace(row, process(row)).first;
  return it->second;
}

UIContent BufferControl::create_content(int width, int height) {
  if (before_render_) before_render_();
  frame_lines_.clear();
  frame_document_ = buffer_->document();
  frame_width_ = width;
  frame_height_ = height;

  UIContent content;
  content.line_count = frame_document_.line_count();
  content.get_line = [this](std::size_t row) { return processed_line(row).fragments; };
  const std::size_t row = frame_document_.cursor_position_row();
  const std::size_t col = frame_document_.cursor_position_col();
  content.cursor = Point{static_cast<int>(processed_line(row).source_to_display(col)), static_cast<int>(row)};
  return content;
}

Index BufferControl::index_at(std::size_t row, std::size_t display_column) {
  if (frame_document_.text().size() != buffer_->text().size() || !(frame_document_.text().same_tree(buffer_->text()))) {
    frame_document_ = buffer_->document();
    frame_lines_.clear();
  }
  const Text& text = frame_document_.text();
  row = std::min(row, text.line_count() - 1);
  const std::size_t col = processed_line(row).display_to_source(display_column);
  return std::min(text.line_start(row) + col, text.line_end(row));
}

bool BufferControl::mouse_handler(const MouseEvent& event) {
  if (event.button != MouseButton::Left && event.type != MouseEventType::Drag && event.type != MouseEventType::Up) {
    return false;
  }
  const Index index = index_at(static_cast<std::size_t>(event.y), static_cast<std::size_t>(event.x));
  switch (event.type) {
    case MouseEventType::Down:
      if (options_.on_click) options_.on_click();
      buffer_->exit_selection();
      buffer_->set_cursor_position(index);
      drag_anchor_ = index;
      return true;
    case MouseEventType::Drag:
      if (!drag_anchor_) return false;
      if (!buffer_->selection()) buffer_->set_selection(Selection{*drag_anchor_, SelectionType::Characters});
      buffer_->set_cursor_position(index);
      return true;
    case MouseEventType::Up:
      if (!drag_anchor_) return false;
      if (buffer_->selection() && buffer_->selection()->anchor == buffer_->cursor_position()) buffer_->exit_selection();
      drag_anchor_.reset();
      return true;
    default:
      return false;
  }
}

bool BufferControl::move_cursor_vertically(int lines) {
  if (lines > 0) buffer_->cursor_down(static_cast<std::size_t>(lines));
  if (lines < 0) buffer_->cursor_up(static_cast<std::size_t>(-lines));
  return true;
}

void BufferControl::move_cursor_into_view(std::size_t first_line, std::size_t last_line) {
  const std::size_t row = buffer_->document().cursor_position_row();
  if (row < first_line) buffer_->cursor_down(first_line - row);
  if (row > last_line) buffer_->cursor_up(row - last_line);
}

}  // namespace tui

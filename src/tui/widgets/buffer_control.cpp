/*
 * Turns the lines of an editable buffer into styled fragments and mouse positions back into text
 * indexes. create_content takes a snapshot of the document, and the callbacks it returns produce
 * lines from it on demand: lexed fragments pass through the processors, control characters are
 * expanded and the selection is painted last. Finished lines are kept for the frame and, found by
 * their inputs, for a few frames more. Very long lines take another path, where a LineShape
 * supplies widths and positions and only the requested piece is lexed and processed.
 */
#include "tui/widgets/buffer_control.h"

#include <algorithm>

#include "tui/layout/fragment_utils.h"
#include "tui/layout/render_context.h"
#include "tui/term/screen.h"
#include "tui/text/control_chars.h"

namespace tui {
namespace {

// Expands control characters; returns the positions mapping like a processor would.
Transformation show_control_characters(const Fragments& fragments) {
  bool any = false;
  for (const auto& f : fragments) {
    any = any || std::any_of(f.text.begin(), f.text.end(), is_control_character);
  }
  if (!any) return Transformation::unchanged();
  // starts[i] is the display position where source character i begins, with the total length as
  // the last entry. For a, Ctrl-A, b it holds 0, 1, 3, 4.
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
            // Finds the last character that begins at or before d, so both halves of a caret pair
            // lead to it: in 0, 1, 3, 4 position 2 gives character 1. The first entry is 0, so the
            // subtraction cannot wrap.
            return static_cast<std::size_t>(std::upper_bound(starts->begin(), starts->end(), d) - starts->begin()) - 1;
          }};
}

// A mark at the start of a line has no character to join but whatever is drawn left of the
// text: it is drawn on a dotted circle of its own instead.
Transformation give_leading_mark_a_base(const Fragments& fragments) {
  const auto first = std::find_if(fragments.begin(), fragments.end(), [](const Fragment& f) { return !f.text.empty(); });
  if (first == fragments.end() || char_width(first->text.front()) != 0) return Transformation::unchanged();
  Fragments out = fragments;
  std::u32string& text = out[static_cast<std::size_t>(first - fragments.begin())].text;
  text.insert(text.begin(), U'\u25CC');
  // The circle takes position 0 and the mark 1. Both lead back to character 0, which itself maps
  // to the circle, so a cursor on the mark is drawn there.
  return {std::move(out), [](std::size_t i) { return i == 0 ? 0 : i + 1; },
          [](std::size_t d) { return d == 0 ? 0 : d - 1; }};
}

// Chains two mappings, applying `first` first. An empty one stands for identity and adds no call.
PositionMapping then(PositionMapping first, PositionMapping second) {
  if (!second) return first;
  if (!first) return second;
  return [first = std::move(first), second = std::move(second)](std::size_t i) { return second(first(i)); };
}

std::size_t map_position(const PositionMapping& m, std::size_t i) { return m ? m(i) : i; }

// Characters lexed and processed on either side of a piece, for what looks across its borders.
constexpr std::size_t PIECE_CONTEXT = 64;

// Only narrows the search for a kept line: process compares key and fragments in full, so a
// collision costs time but does not give a wrong line.
std::size_t hash_of(std::u32string_view key, const Fragments& fragments) {
  std::size_t hash = std::hash<std::u32string_view>{}(key);
  const auto mix = [&hash](std::size_t h) { hash ^= h + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
  for (const Fragment& f : fragments) {
    mix(std::hash<std::string_view>{}(f.style));
    mix(std::hash<std::u32string_view>{}(f.text));
  }
  return hash;
}

// Mouse handlers aside: lines with any are never kept.
bool same_fragments(const Fragments& a, const Fragments& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const Fragment& x, const Fragment& y) { return x.style == y.style && x.text == y.text; });
}

// How many frames a processed line is kept without being shown: enough to page back and forth.
constexpr std::uint64_t KEPT_FRAMES = 4;

}  // namespace

BufferControl::BufferControl(std::shared_ptr<Buffer> buffer, BufferControlOptions options)
    : buffer_(std::move(buffer)), options_(std::move(options)) {
  lexer_cache_.set_lexer(options_.lexer);
  // One processor that needs whole lines turns pieces off for the control; with no processors at
  // all they are on.
  pieces_ = std::all_of(options_.processors.begin(), options_.processors.end(),
                        [](const ProcessorPtr& p) { return p->works_on_pieces(); });
}

std::optional<int> BufferControl::preferred_width(int) { return std::nullopt; }

std::optional<int> BufferControl::preferred_height(int, int max_available) {
  const auto lines = buffer_->text().line_count();
  return static_cast<int>(std::min<std::size_t>(lines, static_cast<std::size_t>(std::max(max_available, 0))));
}

BufferControl::ProcessedLine BufferControl::run_processors(std::size_t row, Fragments fragments,
                                                           std::optional<Slice> slice) {
  ProcessedLine line;
  line.fragments = std::move(fragments);
  PositionMapping s2d;  // empty: identity
  PositionMapping d2s;
  // Reads s2d by reference, so each processor is given the mapping built up by those before it.
  const PositionMapping current = [&s2d](std::size_t i) { return map_position(s2d, i); };
  const Text& text = frame_document_.text();
  const Index line_start = text.line_start(row);
  const std::size_t line_length = text.line_end(row) - line_start;
  for (const auto& processor : options_.processors) {
    TransformationInput input{*buffer_, frame_document_, row, current, line.fragments, frame_width_, frame_height_};
    input.line_start = line_start;
    input.line_length = line_length;
    if (slice) {
      input.is_piece = true;
      input.slice_start = slice->start;
      input.slice_start_cell = slice->start_cell;
    }
    Transformation t = processor->apply_transformation(input);
    if (t.identity) continue;
    line.fragments = std::move(t.fragments);
    s2d = then(std::move(s2d), std::move(t.source_to_display));
    // The reverse mapping is chained the other way round, as the last change must be undone first.
    // If one processor puts 2 characters in front and the next 3, source 0 goes to 2, then 5, and
    // display 5 goes to 2, then 0.
    d2s = then(std::move(t.display_to_source), std::move(d2s));
  }
  if (Transformation shown = show_control_characters(line.fragments); !shown.identity) {
    line.fragments = std::move(shown.fragments);
    s2d = then(std::move(s2d), std::move(shown.source_to_display));
    d2s = then(std::move(shown.display_to_source), std::move(d2s));
  }
  // Long lines are cut into pieces by cells counted from the text itself; they keep the mark as is.
  if (Transformation based = slice ? Transformation::unchanged() : give_leading_mark_a_base(line.fragments);
      !based.identity) {
    line.fragments = std::move(based.fragments);
    s2d = then(std::move(s2d), std::move(based.source_to_display));
    d2s = then(std::move(based.display_to_source), std::move(d2s));
  }
  line.source_to_display = s2d ? s2d : PositionMapping([](std::size_t i) { return i; });
  line.display_to_source = d2s ? d2s : PositionMapping([](std::size_t i) { return i; });
  return line;
}

void BufferControl::paint_selection(std::size_t row, ProcessedLine& line, std::size_t from, std::size_t to) const {
  if (!frame_document_.selection()) return;
  const Text& text = frame_document_.text();
  const auto [sel_from, sel_to] = frame_document_.selection_range();
  const Index line_start = text.line_start(row);
  const Index line_end = text.line_end(row);
  if (sel_from > line_end || sel_to <= line_start) return;
  // Clips to the piece and counts from its start, as the piece's mappings do: in [100, 300) a
  // selection of columns 50 to 150 becomes 0 to 50.
  const auto column = [&](Index i) { return std::clamp<std::size_t>(i - line_start, from, to) - from; };
  const std::size_t a = line.source_to_display(column(std::max(sel_from, line_start)));
  const std::size_t b = line.source_to_display(column(std::min(sel_to, line_end)));
  line.fragments = with_styles(std::move(line.fragments), {{a, b, "class:selected-text"}});
  // A selected line break shows as one blank, added only by the piece that reaches the end of the
  // line.
  if (sel_to > line_end && line_start + to == line_end) line.fragments.push_back({"class:selected-text", U" ", {}});
}

bool BufferControl::selection_reaches(std::size_t row) const {
  if (!frame_document_.selection()) return false;
  const Text& text = frame_document_.text();
  const auto [from, to] = frame_document_.selection_range();
  return from <= text.line_end(row) && to > text.line_start(row);
}

std::optional<std::u32string> BufferControl::processors_key(std::size_t row) const {
  // The frame's size first: processors are told it.
  std::u32string key{static_cast<char32_t>(frame_width_), static_cast<char32_t>(frame_height_)};
  for (const auto& processor : options_.processors) {
    const std::optional<std::u32string> part = processor->line_key(frame_document_, row);
    if (!part) return std::nullopt;
    // The length goes in front of each part, so that the parts ab, c and a, bc give different
    // keys.
    key.push_back(static_cast<char32_t>(part->size()));
    key += *part;
  }
  return key;
}

// Makes one whole line for the frame. The row is not in the key unless a processor puts it there,
// so equal lines at different rows can share one result.
BufferControl::LinePtr BufferControl::process(std::size_t row) {
  const Text& text = frame_document_.text();
  const Fragments& lexed = lexer_cache_.line(text, row);
  const bool plain = std::none_of(lexed.begin(), lexed.end(), [](const Fragment& f) { return bool(f.mouse_handler); });
  std::optional<std::u32string> key = options_.reuse_lines && plain ? processors_key(row) : std::nullopt;
  LinePtr line;
  std::size_t hash = 0;
  if (key) {
    hash = hash_of(*key, lexed);
    const auto [first, last] = kept_lines_.equal_range(hash);
    const auto kept = std::find_if(first, last, [&](const auto& entry) {
      return entry.second.processors_key == *key && same_fragments(entry.second.lexed, lexed);
    });
    if (kept != last) {
      kept->second.used = frame_;
      line = kept->second.line;
    }
  }
  if (!line) {
    line = std::make_shared<const ProcessedLine>(run_processors(row, lexed, std::nullopt));
    // Stored before the selection is painted, so that moving the selection does not spoil the
    // entry.
    if (key) kept_lines_.emplace(hash, KeptLine{lexed, std::move(*key), line, frame_});
  }
  if (!selection_reaches(row)) return line;
  // Selection, painted over whatever the processors made of the characters.
  ProcessedLine selected = *line;
  paint_selection(row, selected, 0, text.line_end(row) - text.line_start(row));
  return std::make_shared<const ProcessedLine>(std::move(selected));
}

// Returns the line's record, brought up to date with the frame's text, or null when the line is to
// be processed whole. The pointer lasts until the entry is erased from long_lines_.
const BufferControl::LongLine* BufferControl::long_line(std::size_t row) {
  const Text& text = frame_document_.text();
  if (!pieces_ || frame_short_rows_.contains(row)) return nullptr;
  if (row >= text.line_count() || text.line_end(row) - text.line_start(row) <= options_.long_line) {
    frame_short_rows_.insert(row);
    return nullptr;
  }
  auto it = long_lines_.find(row);
  // The same tree means that nothing changed; otherwise follow_edit tries to patch the record, and
  // only if that fails is the line read and measured anew.
  if (it != long_lines_.end() && !it->second.text.same_tree(text) && !follow_edit(it->second, text, row)) {
    long_lines_.erase(it);
    it = long_lines_.end();
  }
  if (it == long_lines_.end()) {
    std::u32string line = text.line(row);
    LineShape shape(line, options_.processors);
    long_lines_.erase(row);
    it = long_lines_.emplace(row, LongLine{text, std::move(line), std::move(shape), LineWidths()}).first;
  }
  LongLine& long_line = it->second;
  long_line.used = frame_;
  // Starts from the shape on each call, because the extra position below, for the blank that
  // paint_selection appends, depends on the current selection and must not add up.
  long_line.widths = long_line.shape.widths();
  const auto selection = frame_document_.selection() ? std::optional(frame_document_.selection_range()) : std::nullopt;
  if (selection && selection->first <= text.line_end(row) && selection->second > text.line_end(row)) {
    long_line.widths.set_length(long_line.widths.length() + 1);
  }
  return &long_line;
}

bool BufferControl::follow_edit(LongLine& line, const Text& text, std::size_t row) const {
  const Text& old = line.text;
  const Index start = old.line_start(row);
  if (row >= text.line_count() || text.line_start(row) != start) return false;
  const std::size_t prefix = old.common_prefix_length(text);
  // The suffix may not overlap the prefix. When aa becomes aaa, both are 2 long; the limit cuts
  // the suffix to 0, so the edit is one a inserted at 2.
  const std::size_t suffix = std::min(old.common_suffix_length(text), std::min(old.size(), text.size()) - prefix);
  const Index old_end = old.size() - suffix;  // the edit: [prefix, old_end) became [prefix, new_end)
  const Index new_end = text.size() - suffix;
  // An edit that starts before the line or removes its line break cannot be patched. The first
  // test also keeps prefix - start from wrapping.
  if (prefix < start || old_end > start + line.line.size()) return false;
  const std::u32string inserted = text.u32(prefix, new_end - prefix);
  if (inserted.find(U'\n') != std::u32string::npos) return false;
  const std::size_t edit = prefix - start;
  const std::size_t removed = old_end - prefix;
  // The characters are replaced before the shape is rebuilt, since the new shape is derived from
  // the old one and the edited line. Each false return comes before this point and leaves the
  // record untouched.
  line.line.replace(edit, removed, inserted);
  line.shape = LineShape(line.shape, line.line, edit, removed, inserted.size(), options_.processors);
  line.text = text;
  return true;
}

Fragments BufferControl::line_piece(std::size_t row, std::size_t from, std::size_t to) {
  if (to <= from) return {};
  const LongLine* long_line = this->long_line(row);
  if (!long_line) return slice_fragments(processed_line(row).fragments, from, to);
  const LineShape& shape = long_line->shape;
  const std::size_t length = shape.widths().length();
  const std::size_t source_from = shape.source_of(std::min(from, length));
  // The last wanted position is mapped and 1 added, so a character drawn as two is taken whole
  // even if only its first half is asked for.
  const std::size_t source_to = to >= length ? shape.source_length() : shape.source_of(to - 1) + 1;
  const std::size_t a = source_from > PIECE_CONTEXT ? source_from - PIECE_CONTEXT : 0;
  const std::size_t b = std::min(shape.source_length(), source_to + PIECE_CONTEXT);
  const std::size_t base = shape.display_of(a);
  Fragments lexed = lexer_cache_.piece(frame_document_.text(), row, long_line->line, a, b);
  ProcessedLine piece =
      run_processors(row, std::move(lexed), Slice{a, shape.processor_column(a)});
  paint_selection(row, piece, a, b);
  // The piece begins at display position base, not 0. If each character takes one position, asking
  // for [1000, 1080) in the middle of a line processes [936, 1144) and cuts out [64, 144).
  return slice_fragments(piece.fragments, from - base, to - base);
}

std::size_t BufferControl::source_to_display(std::size_t row, std::size_t column) {
  if (const LongLine* long_line = this->long_line(row)) return long_line->shape.display_of(column);
  return processed_line(row).source_to_display(column);
}

std::size_t BufferControl::display_to_source(std::size_t row, std::size_t position) {
  if (const LongLine* long_line = this->long_line(row)) return long_line->shape.source_of(position);
  return processed_line(row).display_to_source(position);
}

const BufferControl::ProcessedLine& BufferControl::processed_line(std::size_t row) { return *frame_line(row); }

const BufferControl::LinePtr& BufferControl::frame_line(std::size_t row) {
  auto it = frame_lines_.find(row);
  if (it == frame_lines_.end()) it = frame_lines_.emplace(row, process(row)).first;
  return it->second;
}

UIContent BufferControl::create_content(int width, int height) {
  // The hook runs before the snapshot is taken, so what it changes in the buffer shows in this
  // frame.
  if (before_render_) before_render_();
  frame_lines_.clear();
  frame_short_rows_.clear();
  frame_document_ = buffer_->document();
  frame_width_ = width;
  frame_height_ = height;

  ++frame_;
  // In frame 10 a long line last used in frame 9 stays and one from 8 goes; a kept line goes if
  // last used in 5 or earlier.
  std::erase_if(long_lines_, [&](const auto& entry) { return entry.second.used + 1 < frame_; });
  std::erase_if(kept_lines_, [&](const auto& entry) { return entry.second.used + KEPT_FRAMES < frame_; });

  UIContent content;
  content.line_count = frame_document_.line_count();
  content.get_line = [this](std::size_t row) { return processed_line(row).fragments; };
  content.get_shared_line = [this](std::size_t row) {
    const LinePtr& line = frame_line(row);
    // Shares ownership of the whole processed line while pointing at its fragments, so they
    // outlive the clearing of frame_lines_.
    return std::shared_ptr<const Fragments>(line, &line->fragments);
  };
  if (pieces_) {
    content.get_line_widths = [this](std::size_t row) -> const LineWidths* {
      const LongLine* long_line = this->long_line(row);
      return long_line ? &long_line->widths : nullptr;
    };
    content.get_line_piece = [this](std::size_t row, std::size_t from, std::size_t to) {
      return line_piece(row, from, to);
    };
  }
  const std::size_t row = frame_document_.cursor_position_row();
  const std::size_t col = frame_document_.cursor_position_col();
  content.cursor = Point{static_cast<int>(source_to_display(row, col)), static_cast<int>(row)};
  return content;
}

Index BufferControl::index_at(std::size_t row, std::size_t display_column) {
  // The buffer may have changed since the last frame. The snapshot and the per-frame caches made
  // from it are replaced together, so that the index fits the buffer's present text.
  if (frame_document_.text().size() != buffer_->text().size() || !(frame_document_.text().same_tree(buffer_->text()))) {
    frame_document_ = buffer_->document();
    frame_lines_.clear();
    frame_short_rows_.clear();
  }
  const Text& text = frame_document_.text();
  // Rows below the text count as the last line, and columns past its end as the end.
  row = std::min(row, text.line_count() - 1);
  const std::size_t col = display_to_source(row, display_column);
  return std::min(text.line_start(row) + col, text.line_end(row));
}

bool BufferControl::mouse_handler(const MouseEvent& event) {
  // Drags and releases pass with any button; drag_anchor_ decides whether they belong to a press
  // made here.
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
      // The selection begins with the first drag, anchored at the pressed index, so a plain click
      // leaves none.
      if (!buffer_->selection()) buffer_->set_selection(Selection{*drag_anchor_, SelectionType::Characters});
      buffer_->set_cursor_position(index);
      return true;
    case MouseEventType::Up:
      if (!drag_anchor_) return false;
      // A drag that came back to where it began selects nothing, so the selection is ended.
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
  // Moves just as far as the nearer edge: from row 5 with first_line 8 it goes down 3.
  if (row < first_line) buffer_->cursor_down(first_line - row);
  if (row > last_line) buffer_->cursor_up(row - last_line);
}

}  // namespace tui

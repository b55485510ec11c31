/*
 * Maps the characters of a source line to the characters shown for them and to screen cells. A
 * scan records just the exceptions: source characters that processors or caret notation replace,
 * and shown characters that are not one cell wide. Everything between two exceptions maps one to
 * one, so the lookups find the nearest expansion by binary search and add the distance from it.
 * After an edit, a new shape is built from the old one, and the part after the edit is scanned
 * again only if it holds an expansion.
 */
#include "tui/widgets/line_shape.h"

#include <algorithm>

#include "tui/term/screen.h"
#include "tui/text/control_chars.h"

namespace tui {
namespace {

// What the processors and the caret notation make of one source character at a display cell;
// `controls` counts the control characters the processors leave to the caret notation.
std::u32string shown_as(char32_t c, int cell, const std::vector<ProcessorPtr>& processors, std::size_t& controls) {
  std::u32string out(1, c);
  // Each processor works on what the earlier ones produced, starting again from the same cell.
  for (const auto& p : processors) {
    if (p->widened_characters().empty()) continue;
    std::u32string next;
    int at = cell;
    for (const char32_t d : out) {
      const std::u32string piece = p->widen(d, at);
      for (const char32_t e : piece) at += char_width(e);
      next += piece;
    }
    out = std::move(next);
  }
  std::u32string shown;
  controls = 0;
  for (const char32_t d : out) {
    if (!is_control_character(d)) {
      shown.push_back(d);
      continue;
    }
    shown += caret_notation(d);
    ++controls;
  }
  return shown;
}

}  // namespace

// Control characters are marked even without processors, since caret notation replaces them.
// Characters from 128 up are found only through `all`.
LineShape::Widened LineShape::widened_by(const std::vector<ProcessorPtr>& processors) {
  Widened w;
  for (char32_t c = 0; c < 0x20; ++c) w.ascii.set(c);
  w.ascii.set(0x7f);
  for (const auto& p : processors) {
    for (const char32_t c : p->widened_characters()) {
      if (c < 128) w.ascii.set(c);
      w.all.push_back(c);
    }
  }
  return w;
}

void LineShape::scan(std::u32string_view line, std::size_t from, std::size_t to, std::size_t& display,
                     const std::vector<ProcessorPtr>& processors) {
  const Widened widened = widened_by(processors);
  int cell = widths_.cells_before(display);
  for (std::size_t i = from; i < to; ++i) {
    const char32_t c = line[i];
    const bool slow = c < 128 ? widened.ascii.test(c) : widened.all.find(c) != std::u32string::npos;
    if (!slow) {
      const int w = c < 0xA0 ? 1 : char_width(c);
      if (w != 1) widths_.add_odd(display, w);
      ++display;
      cell += w;
      continue;
    }
    // Processors count cells as if each control character took one cell less than its caret
    // notation, so those before this one are subtracted.
    const int column = cell - static_cast<int>(controls_.size());
    std::size_t controls = 0;
    const std::u32string shown = shown_as(c, column, processors, controls);
    // One entry per control character shown, all at the same source column, so that counting
    // entries gives the cells to subtract.
    controls_.insert(controls_.end(), controls, i);
    expansions_.push_back({i, display, shown.size()});
    for (const char32_t d : shown) {
      const int w = char_width(d);
      if (w != 1) widths_.add_odd(display, w);
      ++display;
      cell += w;
    }
  }
  widths_.set_length(display);
}

LineShape::LineShape(std::u32string_view line, const std::vector<ProcessorPtr>& processors)
    : source_length_(line.size()) {
  std::size_t display = 0;
  scan(line, 0, line.size(), display, processors);
}

LineShape::LineShape(const LineShape& before, std::u32string_view line, std::size_t edit, std::size_t removed,
                     std::size_t inserted, const std::vector<ProcessorPtr>& processors)
    : source_length_(line.size()) {
  std::size_t display = before.display_of(edit);
  for (const LineWidths::Odd& odd : before.widths_.odd()) {
    if (odd.index >= display) break;
    widths_.add_odd(odd.index, odd.cells);
  }
  for (const Expansion& e : before.expansions_) {
    if (e.source >= edit) break;
    expansions_.push_back(e);
  }
  for (const std::size_t c : before.controls_) {
    if (c >= edit) break;
    controls_.push_back(c);
  }
  // The part before the edit must be in place by now: scan takes its starting cell from `widths_`
  // and its correction from `controls_`.
  widths_.set_length(display);
  scan(line, edit, edit + inserted, display, processors);
  const std::size_t old_rest = edit + removed;
  // What a processor makes of a character can depend on its cell, so one expansion after the edit
  // forces a new scan of the rest.
  const bool fixed_rest = before.expansions_.empty() || before.expansions_.back().source < old_rest;
  if (!fixed_rest) {
    scan(line, edit + inserted, line.size(), display, processors);
    return;
  }
  // Nothing after the edit depends on where it starts: the same widths, shifted.
  const std::size_t old_display = before.display_of(old_rest);
  for (const LineWidths::Odd& odd : before.widths_.odd()) {
    if (odd.index >= old_display) widths_.add_odd(odd.index - old_display + display, odd.cells);
  }
  // Removing one plain character at 1 from four gives 1 + 4 - 2 = 3.
  widths_.set_length(display + before.widths_.length() - old_display);
}

std::size_t LineShape::display_of(std::size_t column) const {
  column = std::min(column, source_length_);
  const auto it = std::lower_bound(expansions_.begin(), expansions_.end(), column,
                                   [](const Expansion& e, std::size_t c) { return e.source < c; });
  if (it != expansions_.end() && it->source == column) return it->display;
  if (it == expansions_.begin()) return column;
  const Expansion& e = *std::prev(it);
  // With a character at column 2 shown as four, column 3 is at 2 + 4 + (3 - 2 - 1) = 6.
  return e.display + e.count + (column - e.source - 1);
}

int LineShape::processor_column(std::size_t column) const {
  const auto controls = std::lower_bound(controls_.begin(), controls_.end(), column) - controls_.begin();
  return widths_.cells_before(display_of(column)) - static_cast<int>(controls);
}

std::size_t LineShape::source_of(std::size_t position) const {
  const auto it = std::upper_bound(expansions_.begin(), expansions_.end(), position,
                                   [](std::size_t p, const Expansion& e) { return p < e.display; });
  if (it == expansions_.begin()) return std::min(position, source_length_);
  const Expansion& e = *std::prev(it);
  // Any position inside an expansion belongs to its one source character: with column 2 shown as
  // four, positions 2 to 5 give 2, and 6 gives 3.
  if (position < e.display + e.count) return e.source;
  return std::min(e.source + 1 + (position - e.display - e.count), source_length_);
}

}  // namespace tui

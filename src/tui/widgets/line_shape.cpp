#include "tui/widgets/line_shape.h"

#include <algorithm>
#include <bitset>

#include "tui/term/screen.h"
#include "tui/text/control_chars.h"

namespace tui {
namespace {

// What the processors and the caret notation make of one source character at a display cell;
// `controls` counts the control characters the processors leave to the caret notation.
std::u32string shown_as(char32_t c, int cell, const std::vector<ProcessorPtr>& processors, std::size_t& controls) {
  std::u32string out(1, c);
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

LineShape::LineShape(std::u32string_view line, const std::vector<ProcessorPtr>& processors)
    : source_length_(line.size()) {
  std::bitset<128> special;  // ASCII characters that take the slow way
  std::u32string widened;
  for (char32_t c = 0; c < 0x20; ++c) special.set(c);
  special.set(0x7f);
  for (const auto& p : processors) {
    for (const char32_t c : p->widened_characters()) {
      if (c < 128) special.set(c);
      widened.push_back(c);
    }
  }
  std::size_t display = 0;
  int cell = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char32_t c = line[i];
    const bool slow = c < 128 ? special.test(c) : widened.find(c) != std::u32string::npos;
    if (!slow) {
      const int w = c < 0xA0 ? 1 : char_width(c);
      if (w != 1) widths_.add_odd(display, w);
      ++display;
      cell += w;
      continue;
    }
    const int column = cell - static_cast<int>(controls_.size());
    std::size_t controls = 0;
    const std::u32string shown = shown_as(c, column, processors, controls);
    controls_.insert(controls_.end(), controls, i);
    if (shown.size() != 1) expansions_.push_back({i, display, shown.size()});
    for (const char32_t d : shown) {
      const int w = char_width(d);
      if (w != 1) widths_.add_odd(display, w);
      ++display;
      cell += w;
    }
  }
  widths_.set_length(display);
}

std::size_t LineShape::display_of(std::size_t column) const {
  column = std::min(column, source_length_);
  const auto it = std::lower_bound(expansions_.begin(), expansions_.end(), column,
                                   [](const Expansion& e, std::size_t c) { return e.source < c; });
  if (it != expansions_.end() && it->source == column) return it->display;
  if (it == expansions_.begin()) return column;
  const Expansion& e = *std::prev(it);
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
  if (position < e.display + e.count) return e.source;
  return std::min(e.source + 1 + (position - e.display - e.count), source_length_);
}

}  // namespace tui

/*
 * Replaces each tab with characters that reach the next tab stop and returns mappings between
 * input and output positions. One pass builds the new fragments and a table of where each input
 * character starts. Both mappings share that table and keep it alive after the call.
 */
#include "tui/widgets/tabs_processor.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <utility>

#include "tui/layout/render_context.h"
#include "tui/term/screen.h"

namespace tui {

// A tab stop below 1 becomes 1, since widen divides by it.
TabsProcessor::TabsProcessor(char32_t first_char, char32_t fill_char, int tabstop, std::string style)
    : first_char_(first_char), fill_char_(fill_char), tabstop_(std::max(tabstop, 1)), style_(std::move(style)) {}

std::u32string TabsProcessor::widen(char32_t c, int column) const {
  if (c != U'\t') return std::u32string(1, c);
  // From 1 to tabstop_ cells: with stops every 4, a tab at column 5 takes 3 cells and one at
  // column 4 takes 4.
  const int cells = tabstop_ - column % tabstop_;
  std::u32string expansion(1, first_char_);
  expansion.append(static_cast<std::size_t>(cells - 1), fill_char_);
  return expansion;
}

Transformation TabsProcessor::apply_transformation(const TransformationInput& input) const {
  bool has_tab = false;
  for (const auto& f : input.fragments) has_tab = has_tab || f.text.find(U'\t') != std::u32string::npos;
  if (!has_tab) return Transformation::unchanged();

  // starts[i]: output position of input character i; starts[n]: output length.
  auto starts = std::make_shared<std::vector<std::size_t>>();
  Fragments out;
  std::size_t out_pos = 0;
  // Counts from the line's start, not the piece's, so tabs in a piece end at the same stops as on
  // the whole line.
  int column = input.slice_start_cell;  // display cells so far
  for (const auto& f : input.fragments) {
    std::u32string run;
    for (const char32_t c : f.text) {
      starts->push_back(out_pos);
      if (c != U'\t') {
        run.push_back(c);
        ++out_pos;
        column += char_width(c);
        continue;
      }
      if (!run.empty()) out.push_back({f.style, std::exchange(run, {}), f.mouse_handler});
      std::u32string expansion = widen(c, column);
      const int cells = static_cast<int>(expansion.size());
      out.push_back({join_styles(f.style, style_), std::move(expansion), f.mouse_handler});
      out_pos += static_cast<std::size_t>(cells);
      column += cells;
    }
    if (!run.empty()) out.push_back({f.style, run, f.mouse_handler});
  }
  starts->push_back(out_pos);

  Transformation t;
  t.fragments = std::move(out);
  t.source_to_display = [starts](std::size_t i) { return (*starts)[std::min(i, starts->size() - 1)]; };
  t.display_to_source = [starts](std::size_t d) {
    // The input character whose expansion holds output position d.
    const auto it = std::upper_bound(starts->begin(), starts->end(), d);
    // With stops every 4, the characters a, tab, b give starts 0, 1, 4, 5: output position 3 finds
    // the 4 and steps back to character 1, the tab.
    return static_cast<std::size_t>(it - starts->begin()) - 1;
  };
  return t;
}

}  // namespace tui

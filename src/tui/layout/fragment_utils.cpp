/*
 * Measures, splits, cuts and restyles lists of styled text pieces. Positions count characters
 * across the whole list, not cells, and the functions that take them keep a running `pos` to find
 * where each fragment begins. Pieces cut from a fragment keep its mouse handler.
 */
#include "tui/layout/fragment_utils.h"

#include <algorithm>

#include "tui/layout/render_context.h"
#include "tui/term/screen.h"

namespace tui {

std::u32string fragments_text(const Fragments& fragments) {
  std::u32string out;
  for (const auto& f : fragments) out += f.text;
  return out;
}

int fragments_width(const Fragments& fragments) {
  int width = 0;
  for (const auto& f : fragments) {
    for (const char32_t c : f.text) width += char_width(c);
  }
  return width;
}

std::size_t fragments_length(const Fragments& fragments) {
  std::size_t n = 0;
  for (const auto& f : fragments) n += f.text.size();
  return n;
}

std::vector<Fragments> split_lines(Fragments fragments) {
  // Starting with one line means that empty input gives one empty line, not none.
  std::vector<Fragments> lines(1);
  for (auto& f : fragments) {
    if (f.text.find(U'\n') == std::u32string::npos) {  // the common case: moved, not copied
      if (!f.text.empty()) lines.back().push_back(std::move(f));
      continue;
    }
    std::size_t start = 0;
    while (true) {
      // For "ab\n\nc" the pieces are "ab", "" and "c". The empty one is not stored, but its break
      // still opens a line, so the middle line has no fragments.
      const auto nl = f.text.find(U'\n', start);
      const auto piece = f.text.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
      if (!piece.empty()) lines.back().push_back({f.style, piece, f.mouse_handler});
      if (nl == std::u32string::npos) break;
      lines.emplace_back();
      start = nl + 1;
    }
  }
  return lines;
}

Fragments slice_fragments(const Fragments& fragments, std::size_t from, std::size_t to) {
  Fragments out;
  std::size_t pos = 0;
  for (const auto& f : fragments) {
    const std::size_t begin = pos;
    pos += f.text.size();
    if (pos <= from || begin >= to || f.text.empty()) continue;
    // Offsets inside this fragment. For "abc" and "def" with the range [2, 5), the first gives 2
    // to 3, "c", and the second 0 to 2, "de".
    const std::size_t a = std::max(from, begin) - begin;
    const std::size_t b = std::min(to, pos) - begin;
    out.push_back({f.style, f.text.substr(a, b - a), f.mouse_handler});
    if (pos >= to) break;
  }
  return out;
}

// Sweeps the text once from left to right, stopping at each range border and fragment end. For
// "abcdef" with X on [1, 4) and Y on [2, 6), the pieces are "a" plain, "b" with X, "cd" with X
// then Y, and "ef" with Y.
Fragments with_styles(Fragments fragments, const std::vector<StyleRange>& ranges) {
  std::vector<std::size_t> cuts;
  std::vector<std::size_t> by_start;  // indices of the ranges, by where they start
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    if (ranges[k].from >= ranges[k].to) continue;
    cuts.push_back(ranges[k].from);
    cuts.push_back(ranges[k].to);
    by_start.push_back(k);
  }
  if (cuts.empty()) return fragments;
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  std::stable_sort(by_start.begin(), by_start.end(),
                   [&](std::size_t a, std::size_t b) { return ranges[a].from < ranges[b].from; });
  std::vector<std::size_t> active;  // the ranges covering the current position, in their order
  auto next_start = by_start.begin();
  auto cut = cuts.begin();
  // Must be called with positions that do not decrease, since `next_start` and `cut` only advance.
  // A range is dropped when `at` reaches its `to`, which is exclusive.
  const auto move_to = [&](std::size_t at) {
    std::erase_if(active, [&](std::size_t k) { return ranges[k].to <= at; });
    for (; next_start != by_start.end() && ranges[*next_start].from <= at; ++next_start) {
      // Indices stay ascending in `active`, so overlapping styles are joined in the order of
      // `ranges`, not in the order of their starts.
      if (ranges[*next_start].to > at) active.insert(std::lower_bound(active.begin(), active.end(), *next_start), *next_start);
    }
    while (cut != cuts.end() && *cut <= at) ++cut;
  };

  Fragments out;
  out.reserve(fragments.size() + cuts.size());
  std::size_t pos = 0;
  for (Fragment& f : fragments) {
    const std::size_t begin = pos;
    const std::size_t end = pos + f.text.size();
    pos = end;
    if (begin == end) out.push_back(std::move(f));  // holds no character to style
    for (std::size_t from = begin; from < end;) {
      move_to(from);
      const std::size_t to = cut != cuts.end() && *cut < end ? *cut : end;
      // A fragment that no range or border touches is moved whole. The break matters: the text is
      // gone from `f` after the move.
      if (active.empty() && from == begin && to == end) {
        out.push_back(std::move(f));
        break;
      }
      std::string style = f.style;
      // Each further style goes to the right of those already joined, with the fragment's own
      // style first.
      for (const std::size_t k : active) style = join_styles(style, ranges[k].style);
      out.push_back({std::move(style), f.text.substr(from - begin, to - from), f.mouse_handler});
      from = to;
    }
  }
  return out;
}

// Replaces one character by one, so positions and fragments_length() stay the same;
// fragments_width() may change if `c` has another width.
void replace_characters(Fragments& fragments, std::size_t from, std::size_t to, char32_t c) {
  std::size_t pos = 0;
  for (Fragment& f : fragments) {
    const std::size_t begin = pos;
    pos += f.text.size();
    if (pos <= from) continue;
    if (begin >= to) break;
    for (std::size_t i = std::max(from, begin); i < std::min(to, pos); ++i) f.text[i - begin] = c;
  }
}

}  // namespace tui

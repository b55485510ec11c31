#include "tui/layout/fragment_utils.h"

#include <algorithm>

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

std::vector<Fragments> split_lines(const Fragments& fragments) {
  std::vector<Fragments> lines(1);
  for (const auto& f : fragments) {
    std::size_t start = 0;
    while (true) {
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
    const std::size_t a = std::max(from, begin) - begin;
    const std::size_t b = std::min(to, pos) - begin;
    out.push_back({f.style, f.text.substr(a, b - a), f.mouse_handler});
    if (pos >= to) break;
  }
  return out;
}

Fragments explode_fragments(const Fragments& fragments) {
  Fragments out;
  out.reserve(fragments_length(fragments));
  for (const auto& f : fragments) {
    for (const char32_t c : f.text) out.push_back({f.style, std::u32string(1, c), f.mouse_handler});
  }
  return out;
}

void add_style(Fragments& exploded, std::size_t from, std::size_t to, std::string_view style) {
  for (std::size_t i = from; i < to && i < exploded.size(); ++i) {
    exploded[i].style.push_back(' ');
    exploded[i].style.append(style);
  }
}

}  // namespace tui

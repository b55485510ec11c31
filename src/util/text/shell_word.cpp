#include "util/text/shell_word.h"

#include <algorithm>

#include "base/utf8.h"
#include "tui/text/control_chars.h"

namespace plok {
namespace {

// Characters no shell gives a meaning to; bytes of non-ASCII characters count as plain too.
bool is_plain(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x80) return true;
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_-./:@%+,=").find(c) != std::string_view::npos;
}

bool needs_quotes(std::string_view path) {
  // "=" at the start would not matter, but "~" does, and an empty word needs quotes to exist.
  return path.empty() || path.front() == '~' || !std::ranges::all_of(path, is_plain);
}

}  // namespace

std::string shown_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (tui::is_control_character(byte)) {
      out += base::to_utf8(tui::caret_notation(byte));
    } else {
      out += c;
    }
  }
  return out;
}

std::string shell_word(std::string_view path) {
  if (!needs_quotes(path)) return shown_text(path);
  std::string quoted = "'";
  for (const char c : path) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += "'";
  return shown_text(quoted);
}

}  // namespace plok

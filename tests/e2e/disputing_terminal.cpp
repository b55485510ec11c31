/*
 * Replays a program's output into a grid of cells, one byte at a time. feed() hands each byte to
 * byte(), which follows escape sequences or assembles UTF-8 and passes the results to csi(),
 * control() or print(). print() either joins a code point to an earlier glyph or places a new one
 * through put(). Printing, cursor movement and erasing share the cursor, the pending wrap and the
 * last code point. Parser state lives in members, so a sequence or character may be split between
 * calls to feed().
 */
#include "disputing_terminal.h"

#include <utf8proc.h>

#include <algorithm>
#include <sstream>

#include "utf8_encode.h"
#include "virtual_screen.h"

namespace e2e {

namespace {

const utf8proc_property_t& property(char32_t c) {
  // A four-byte sequence can decode to as much as 0x1FFFFF, so the value is capped at the last
  // Unicode code point.
  return *utf8proc_get_property(static_cast<utf8proc_int32_t>(std::min<char32_t>(c, 0x10FFFF)));
}

bool is_pictographic(char32_t c) { return property(c).boundclass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC; }
bool is_regional_indicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
bool is_skin_tone(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }
bool is_vowel_or_final_jamo(char32_t c) { return (c >= 0x1160 && c <= 0x11FF) || (c >= 0xD7B0 && c <= 0xD7FF); }

}  // namespace

DisputingTerminal::DisputingTerminal(TermSize size)
    : size_(size), grid_(static_cast<std::size_t>(size.rows * size.cols)) {}

void DisputingTerminal::feed(std::string_view bytes) {
  for (const char b : bytes) byte(static_cast<unsigned char>(b));
}

void DisputingTerminal::byte(unsigned char b) {
  switch (parse_) {
    case Parse::Escape:
      if (b == '[') {
        parse_ = Parse::Csi;
        sequence_.clear();
      } else if (b == ']' || b == 'P' || b == '_' || b == '^') {
        parse_ = Parse::String;
      } else if (b < 0x20 || b > 0x2F) {
        // Bytes 0x20 to 0x2F keep the state, so in ESC ( B the final B is swallowed too instead of
        // being printed.
        parse_ = Parse::Text;  // two-byte escapes and those with intermediates are ignored
      }
      return;
    case Parse::Csi:
      if (b >= 0x40 && b <= 0x7E) {
        parse_ = Parse::Text;
        csi(static_cast<char>(b));
      } else {
        sequence_ += static_cast<char>(b);
      }
      return;
    case Parse::String:
      if (b == 0x07) parse_ = Parse::Text;
      if (b == 0x1B) parse_ = Parse::StringEscape;
      return;
    case Parse::StringEscape:
      // Only a backslash after ESC ends the string; with another byte the string goes on.
      parse_ = b == '\\' ? Parse::Text : Parse::String;
      return;
    case Parse::Text:
      break;
  }
  if (utf8_need_ > 0) {
    if ((b & 0xC0) == 0x80) {
      utf8_ += static_cast<char>(b);
      if (--utf8_need_ == 0) {
        // The lead byte gives 5, 4 or 3 bits and each later byte 6 more: E2 99 9F goes from 0x2 to
        // 0x99 to 0x265F.
        char32_t c = static_cast<unsigned char>(utf8_[0]) & (utf8_.size() == 2 ? 0x1F : utf8_.size() == 3 ? 0x0F : 0x07);
        for (std::size_t i = 1; i < utf8_.size(); ++i) c = (c << 6) | (static_cast<unsigned char>(utf8_[i]) & 0x3F);
        print(c);
      }
      return;
    }
    // The cut-off character becomes one replacement character, and the byte that interrupted it is
    // then handled on its own below.
    utf8_need_ = 0;
    print(0xFFFD);
  }
  if (b >= 0xC0 && b < 0xF8) {
    utf8_.assign(1, static_cast<char>(b));
    utf8_need_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  } else if (b >= 0x80) {
    print(0xFFFD);
  } else if (b < 0x20 || b == 0x7F) {
    control(b);
  } else {
    print(b);
  }
}

void DisputingTerminal::control(unsigned char b) {
  switch (b) {
    case 0x1B: parse_ = Parse::Escape; break;
    case '\r': col_ = 0; wrap_pending_ = false; break;
    case '\n': new_line(); break;
    case '\b': col_ = std::max(0, col_ - 1); wrap_pending_ = false; break;
    // Tab stops are 8 columns apart: column 3 goes to 8, and the last column is the limit.
    case '\t': col_ = std::min(size_.cols - 1, (col_ / 8 + 1) * 8); break;
    default: break;
  }
}

int DisputingTerminal::param(std::size_t i, int fallback) const {
  std::string_view rest = sequence_;
  if (!rest.empty() && rest[0] == '?') rest.remove_prefix(1);
  for (; i > 0; --i) {
    const auto semicolon = rest.find(';');
    if (semicolon == std::string_view::npos) return fallback;
    rest.remove_prefix(semicolon + 1);
  }
  const std::string_view digits = rest.substr(0, rest.find(';'));
  return digits.empty() ? fallback : std::stoi(std::string(digits));
}

void DisputingTerminal::csi(char final) {
  const bool is_private = !sequence_.empty() && sequence_[0] == '?';
  const auto clamp_cursor = [this] {
    row_ = std::clamp(row_, 0, size_.rows - 1);
    col_ = std::clamp(col_, 0, size_.cols - 1);
    wrap_pending_ = false;
  };
  if (is_private) {
    if (final != 'h' && final != 'l') return;
    // Mode 7 switches wrapping; setting 1049 blanks the grid but leaves the cursor where it is.
    if (param(0, 0) == 7) autowrap_ = final == 'h';
    if (param(0, 0) == 1049 && final == 'h') erase(0, 0, size_.rows * size_.cols);
    return;
  }
  const int n = param(0, 0);
  switch (final) {
    // Positions count from 1 in the sequence and from 0 here: "3;5H" gives row 2, column 4. A zero
    // becomes -1 and is clamped.
    case 'H': case 'f': row_ = param(0, 1) - 1; col_ = param(1, 1) - 1; clamp_cursor(); break;
    case 'A': row_ -= std::max(1, n); clamp_cursor(); break;
    case 'B': row_ += std::max(1, n); clamp_cursor(); break;
    case 'C': col_ += std::max(1, n); clamp_cursor(); break;
    case 'D': col_ -= std::max(1, n); clamp_cursor(); break;
    case 'G': col_ = std::max(1, n) - 1; clamp_cursor(); break;
    case 'd': row_ = std::max(1, n) - 1; clamp_cursor(); break;
    case 'X': erase(col_, row_, std::min(std::max(1, n), size_.cols - col_)); break;
    case 'K': {
      const int from = n == 0 ? col_ : 0;
      const int to = n == 1 ? col_ + 1 : size_.cols;
      erase(from, row_, to - from);
      break;
    }
    case 'J': {
      // Counted in cells from the top left: in 80 columns, row 2 and column 5 give 165, and mode 1
      // erases 166 cells to include the cursor's.
      const int here = row_ * size_.cols + col_;
      if (n == 0) erase(col_, row_, size_.rows * size_.cols - here);
      if (n == 1) erase(0, 0, here + 1);
      if (n >= 2) erase(0, 0, size_.rows * size_.cols);
      break;
    }
    default: break;  // colours and the rest change no text
  }
}

bool DisputingTerminal::joins_previous(char32_t c) const {
  if (is_vowel_or_final_jamo(c)) return true;
  switch (property(c).category) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_CF:
      return true;
    default:
      break;
  }
  // The joiner is itself a format character, so it joined through the switch above and print()
  // left it in last_.
  if (last_ == 0x200D && is_pictographic(c)) return true;
  if (is_skin_tone(c) && is_pictographic(last_)) return true;
  return is_regional_indicator(c) && is_regional_indicator(last_);
}

int DisputingTerminal::width_of(char32_t c) const {
  if (property(c).category == UTF8PROC_CATEGORY_MC) return 1;  // a spacing sign: a cell of its own
  return std::max(1, utf8proc_charwidth(static_cast<utf8proc_int32_t>(std::min<char32_t>(c, 0x10FFFF))));
}

void DisputingTerminal::print(char32_t c) {
  if (joins_previous(c)) {
    // The glyph left of the cursor, or under it when a write into the last column is pending.
    int col = wrap_pending_ ? col_ : col_ - 1;
    if (col >= 0 && at(col, row_).width == 0) --col;
    // A second regional indicator joins only a lone first one.
    const bool joins = col >= 0 && !(is_regional_indicator(c) && at(col, row_).text.size() != 4);
    // One regional indicator takes 4 bytes in UTF-8 and a complete flag 8, so a third indicator
    // falls through and starts a new glyph.
    if (joins) {
      at(col, row_).text += to_utf8(c);
      last_ = c;
      return;
    }
    if (!is_regional_indicator(c)) return;  // nothing to join: dropped, as terminals do
  }
  const int width = width_of(c);
  // A glyph in the last column leaves the cursor there; the wrap happens only when another glyph
  // needs a cell.
  if (wrap_pending_ && autowrap_) {
    new_line();
    col_ = 0;
  }
  wrap_pending_ = false;
  // A wide glyph does not fit in the last column alone: it moves to the next row, or back one
  // column when wrapping is off.
  if (col_ + width > size_.cols) {
    if (autowrap_) {
      new_line();
      col_ = 0;
    } else {
      col_ = size_.cols - width;
    }
  }
  put(col_, row_, Cell{to_utf8(c), width});
  if (width == 2) put(col_ + 1, row_, Cell{"", 0});
  col_ += width;
  if (col_ >= size_.cols) {
    col_ = size_.cols - 1;
    wrap_pending_ = autowrap_;
  }
  last_ = c;
}

void DisputingTerminal::put(int col, int row, Cell cell) {
  // Writing over either half of a wide glyph erases all of it.
  Cell& old = at(col, row);
  // With a wide glyph in columns 4 and 5, a write to 5 blanks 4, and a write to 4 blanks 5.
  if (old.width == 0 && cell.width != 0 && col > 0) at(col - 1, row) = Cell{};
  if (old.width == 2 && col + 1 < size_.cols) at(col + 1, row) = Cell{};
  old = std::move(cell);
}

void DisputingTerminal::erase(int col, int row, int count) {
  const int from = row * size_.cols + col;
  for (int i = from; i < from + count && i < size_.rows * size_.cols; ++i) {
    const int c = i % size_.cols, r = i / size_.cols;
    // A wide glyph can be split only at the two ends of the range, so just the first and last
    // cells look at their neighbours.
    if (at(c, r).width == 0 && c > 0 && i == from) at(c - 1, r) = Cell{};
    if (at(c, r).width == 2 && c + 1 < size_.cols && i == from + count - 1) at(c + 1, r) = Cell{};
    at(c, r) = Cell{};
  }
  // After an erase, no joiner, emoji or flag half from before may attract the next code point.
  last_ = 0;
}

void DisputingTerminal::new_line() {
  wrap_pending_ = false;
  if (row_ + 1 < size_.rows) {
    ++row_;
    return;
  }
  // On the last row the grid scrolls: the top row is dropped and a blank one is added below. The
  // column stays, so print() resets it itself.
  grid_.erase(grid_.begin(), grid_.begin() + size_.cols);
  grid_.resize(static_cast<std::size_t>(size_.rows * size_.cols));
}

std::string DisputingTerminal::text_at(int row) const {
  std::string text;
  for (int col = 0; col < size_.cols; ++col) text += at(col, row).text;
  return text;
}

std::string DisputingTerminal::dump() const {
  std::ostringstream out;
  for (int row = 0; row < size_.rows; ++row) out << (row < 10 ? " " : "") << row << "|" << trim_right(text_at(row)) << "\n";
  return out.str();
}

}  // namespace e2e

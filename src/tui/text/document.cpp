/*
 * Answers cursor, row and column, selection, word and bracket questions about one text. The row
 * and column queries rest on the line index kept by Text: row_of finds the row, and line_start or
 * line_end turn it back into character indexes. The word and bracket scans copy a bounded window
 * out of the text and walk that copy. Nothing here changes the stored text, cursor or selection
 * after the constructor has clamped them.
 */
#include "tui/text/document.h"

#include <algorithm>

#include "tui/text/chars.h"

namespace tui {

namespace {

constexpr std::u32string_view DEFAULT_BRACKET_PAIRS = U"()[]{}";

}  // namespace

// text_ is declared before cursor_, so it already holds the moved-in text when size() clamps the
// cursor. The anchor gets the same limit, which lets later code use both as indexes without
// checking them again.
Document::Document(Text text, Index cursor, std::optional<Selection> selection)
    : text_(std::move(text)), cursor_(std::min(cursor, text_.size())), selection_(selection) {
  if (selection_) selection_->anchor = std::min(selection_->anchor, text_.size());
}

std::size_t Document::cursor_position_row() const { return text_.row_of(cursor_); }

std::size_t Document::cursor_position_col() const {
  return cursor_ - text_.line_start(cursor_position_row());
}

std::u32string Document::current_line() const { return text_.line(cursor_position_row()); }

std::u32string Document::current_line_before_cursor() const {
  const Index start = text_.line_start(cursor_position_row());
  return text_.u32(start, cursor_ - start);
}

std::u32string Document::current_line_after_cursor() const {
  return text_.u32(cursor_, text_.line_end(cursor_position_row()) - cursor_);
}

// A column past the end of the line stops in front of its '\n'. In "ab\ncd", (0, 9) gives 2, and
// (7, 1) is taken as row 1 and gives 4.
Index Document::translate_row_col_to_index(std::size_t row, std::size_t col) const {
  const Index start = text_.line_start(row);
  return start + std::min(col, text_.line_end(row) - start);
}

std::pair<std::size_t, std::size_t> Document::translate_index_to_position(Index i) const {
  i = std::min(i, text_.size());
  const std::size_t row = text_.row_of(i);
  return {row, i - text_.line_start(row)};
}

char32_t Document::char_before_cursor() const { return cursor_ > 0 ? text_.at(cursor_ - 1) : U'\0'; }

char32_t Document::current_char() const { return cursor_ < text_.size() ? text_.at(cursor_) : U'\0'; }

std::u32string Document::text_before_cursor(std::size_t count) const {
  // Clamping first keeps the unsigned subtraction below from wrapping near the start of the text.
  const std::size_t n = std::min(count, cursor_);
  return text_.u32(cursor_ - n, n);
}

std::u32string Document::text_after_cursor(std::size_t count) const { return text_.u32(cursor_, count); }

std::pair<Index, Index> Document::selection_range() const {
  if (!selection_) return {cursor_, cursor_};
  Index from = std::min(selection_->anchor, cursor_);
  Index to = std::max(selection_->anchor, cursor_);
  // The last line's '\n' stays outside the range. In "ab\ncd\nef" with anchor 4 and cursor 1, {1,
  // 4} grows to {0, 5}.
  if (selection_->type == SelectionType::Lines) {
    from = text_.line_start(text_.row_of(from));
    to = text_.line_end(text_.row_of(to));
  }
  return {from, to};
}

// Both scan a chunk at a time: Text::at walks into its leaf on every call, which for each
// character of a word thousands of characters long made a frame take seconds.
constexpr std::size_t WORD_SCAN_CHUNK = 256;

Index Document::find_start_of_word(Index i) const {
  i = std::min(i, text_.size());
  while (i > 0) {
    const std::size_t n = std::min(WORD_SCAN_CHUNK, i);
    const std::u32string chunk = text_.u32(i - n, n);
    std::size_t k = n;
    while (k > 0 && is_word_char(chunk[k - 1])) --k;
    // chunk[k - 1] is the non-word character that stopped the scan, so the word starts at k within
    // the chunk.
    if (k > 0) return i - n + k;
    i -= n;
  }
  return 0;
}

Index Document::find_end_of_word(Index i) const {
  i = std::min(i, text_.size());
  while (i < text_.size()) {
    const std::u32string chunk = text_.u32(i, WORD_SCAN_CHUNK);
    std::size_t k = 0;
    while (k < chunk.size() && is_word_char(chunk[k])) ++k;
    if (k < chunk.size()) return i + k;
    // The whole chunk was word characters, so go on behind it; i < size() means it held at least
    // one, so the loop advances.
    i += chunk.size();
  }
  return i;
}

std::optional<Index> Document::find_matching_bracket(Index i, std::size_t max_distance) const {
  return find_matching_bracket(i, max_distance, DEFAULT_BRACKET_PAIRS);
}

std::optional<Index> Document::find_matching_bracket(Index i, std::size_t max_distance,
                                                     std::u32string_view pairs) const {
  if (i >= text_.size()) return std::nullopt;
  const char32_t bracket = text_.at(i);
  const std::size_t at = pairs.find(bracket);
  if (at == std::u32string_view::npos) return std::nullopt;
  // Position in the list decides the direction: even entries open and search forward, odd entries
  // close and search backward.
  const bool opening = at % 2 == 0;
  if (opening && at + 1 >= pairs.size()) return std::nullopt;  // an odd list's last entry pairs with nothing
  const char32_t partner = opening ? pairs[at + 1] : pairs[at - 1];
  std::size_t depth = 0;
  if (opening) {
    const std::u32string after = text_.u32(i + 1, max_distance);
    for (std::size_t k = 0; k < after.size(); ++k) {
      // depth counts nested brackets still open. In "(a(b)c)" from index 0, the '(' at 2 raises it
      // to 1, the ')' at 4 lowers it to 0, and the ')' at 6 is the match.
      if (after[k] == bracket) ++depth;
      if (after[k] == partner && depth-- == 0) return i + 1 + k;
    }
    return std::nullopt;
  }
  const Index start = i - std::min(i, max_distance);
  const std::u32string before = text_.u32(start, i - start);
  for (std::size_t k = before.size(); k-- > 0;) {
    if (before[k] == bracket) ++depth;
    if (before[k] == partner && depth-- == 0) return start + k;
  }
  return std::nullopt;
}

}  // namespace tui

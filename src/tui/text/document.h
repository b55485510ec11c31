#pragma once
// Document: an immutable snapshot of (text, cursor, selection) with row/column queries.
#include <optional>
#include <string>
#include <utility>

#include "tui/text/text.h"

namespace tui {

enum class SelectionType { Characters, Lines };

struct Selection {
  Index anchor = 0;  // where the selection started; the other end is always the cursor
  SelectionType type = SelectionType::Characters;
  bool operator==(const Selection&) const = default;
};

class Document {
 public:
  Document() = default;
  Document(Text text, Index cursor, std::optional<Selection> selection = std::nullopt);

  const Text& text() const { return text_; }
  Index cursor_position() const { return cursor_; }
  const std::optional<Selection>& selection() const { return selection_; }

  std::size_t cursor_position_row() const;
  std::size_t cursor_position_col() const;
  std::size_t line_count() const { return text_.line_count(); }
  std::u32string line(std::size_t row) const { return text_.line(row); }
  std::u32string current_line() const;
  std::u32string current_line_before_cursor() const;
  std::u32string current_line_after_cursor() const;
  bool is_cursor_at_the_end() const { return cursor_ == text_.size(); }

  Index translate_row_col_to_index(std::size_t row, std::size_t col) const;  // both clamped
  std::pair<std::size_t, std::size_t> translate_index_to_position(Index i) const;

  // Characters around the cursor; U'\0' means "none" (start or end of the text).
  char32_t char_before_cursor() const;
  char32_t current_char() const;
  std::u32string text_before_cursor(std::size_t count) const;
  std::u32string text_after_cursor(std::size_t count) const;

  // Selection as [from, to) with from <= to; (cursor, cursor) without a selection.
  // Lines selections extend to whole lines.
  std::pair<Index, Index> selection_range() const;

  // Word boundaries (word character = Unicode \w: letters, digits of any script, '_').
  Index find_start_of_word(Index i) const;  // start of the word run ending at i
  Index find_end_of_word(Index i) const;    // end of the word run starting at i

  // Position of the bracket that matches the one at index i, searching at most
  // max_distance characters; nullopt if none or if i is not at a bracket.
  std::optional<Index> find_matching_bracket(Index i, std::size_t max_distance) const;
  // The same for the bracket pairs listed in `pairs`, each opening then closing ("()[]{}<>").
  std::optional<Index> find_matching_bracket(Index i, std::size_t max_distance, std::u32string_view pairs) const;

 private:
  Text text_;
  Index cursor_ = 0;
  std::optional<Selection> selection_;
};

}  // namespace tui

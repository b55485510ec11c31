/*
 * Holds the editing state of one text and keeps cursor, selection, undo history and completion
 * list in step with it. Edits build a new Text and hand it to change_text(), which updates the
 * fields before firing handlers, so a handler sees the finished state. Plain cursor moves go
 * through move_cursor() instead. Both drop an open completion list unless applying_completion_ is
 * set, which go_to_completion() does while it swaps entries. Undo, redo and completion all put
 * text back through restore(), which does not check read_only_ itself.
 */
#include "tui/text/buffer.h"

#include <algorithm>

#include "tui/text/chars.h"

namespace tui {

namespace {

// Handlers may register further handlers while they run, so call copies.
void fire(const std::vector<Buffer::Handler>& handlers, Buffer& buffer) {
  if (handlers.empty()) return;
  // A handler registered during this loop is first called at the next event.
  const std::vector<Buffer::Handler> calls = handlers;
  for (const auto& handler : calls) handler(buffer);
}

}  // namespace

Buffer::Buffer(Text initial, bool read_only) : text_(std::move(initial)), read_only_(read_only) {}

void Buffer::change_text(Text text, Index cursor) {
  const Index old_cursor = cursor_;
  text_ = std::move(text);
  cursor_ = std::min(cursor, text_.size());
  // A shorter text may end before the anchor, which would leave the selection pointing past the
  // end.
  if (selection_) selection_->anchor = std::min(selection_->anchor, text_.size());
  preferred_column_.reset();
  ++version_;
  if (!applying_completion_) complete_state_.reset();
  fire(text_changed_, *this);
  if (cursor_ != old_cursor) fire(cursor_moved_, *this);
}

void Buffer::after_cursor_change(Index old_cursor) {
  if (cursor_ == old_cursor) return;
  if (!applying_completion_) complete_state_.reset();
  fire(cursor_moved_, *this);
}

void Buffer::move_cursor(Index cursor) {
  const Index old_cursor = cursor_;
  cursor_ = std::min(cursor, text_.size());
  after_cursor_change(old_cursor);
}

void Buffer::set_text(Text text, std::optional<Index> cursor) {
  const Index target = cursor.value_or(cursor_);
  // Equal text is treated as a cursor move: the version stays and text handlers do not fire.
  if (text.same_tree(text_) || text == text_) {
    set_cursor_position(target);
    return;
  }
  change_text(std::move(text), target);
}

void Buffer::set_document(const Document& doc) {
  // Set before the text, because set_text() may fire handlers and they should see the new
  // selection.
  selection_ = doc.selection();
  set_text(doc.text(), doc.cursor_position());
}

void Buffer::set_cursor_position(Index i) {
  // A direct move ends a run of vertical moves, so the next one starts from the actual column.
  preferred_column_.reset();
  move_cursor(i);
}

void Buffer::start_selection(SelectionType type) { selection_ = Selection{cursor_, type}; }

void Buffer::set_selection(std::optional<Selection> selection) {
  selection_ = selection;
  if (selection_) selection_->anchor = std::min(selection_->anchor, text_.size());
}

void Buffer::exit_selection() { selection_.reset(); }

std::u32string Buffer::copy_selection() const {
  if (!selection_) return {};
  const auto [from, to] = document().selection_range();
  return text_.u32(from, to - from);
}

std::u32string Buffer::cut_selection() {
  if (read_only_ || !selection_) return {};
  const auto [from, to] = document().selection_range();
  std::u32string removed = text_.u32(from, to - from);
  // Cleared before the change, so handlers do not see a selection over text that is gone.
  selection_.reset();
  change_text(text_.erase(from, to - from), from);
  return removed;
}

void Buffer::insert_text(std::u32string_view s, bool move_cursor_after) {
  if (read_only_ || s.empty()) return;
  change_text(text_.insert(cursor_, s), move_cursor_after ? cursor_ + s.size() : cursor_);
}

std::u32string Buffer::delete_before_cursor(std::size_t count) {
  // Clamping keeps the unsigned subtraction below from wrapping: at cursor 2, a count of 5 deletes
  // 2.
  const std::size_t n = std::min(count, cursor_);
  if (read_only_ || n == 0) return {};
  const Index from = cursor_ - n;
  std::u32string removed = text_.u32(from, n);
  change_text(text_.erase(from, n), from);
  return removed;
}

std::u32string Buffer::delete_after_cursor(std::size_t count) {
  const std::size_t n = std::min(count, text_.size() - cursor_);
  if (read_only_ || n == 0) return {};
  std::u32string removed = text_.u32(cursor_, n);
  change_text(text_.erase(cursor_, n), cursor_);
  return removed;
}

void Buffer::newline(bool copy_margin) {
  std::u32string inserted = U"\n";
  if (copy_margin) {
    // Copy the current line's indentation, but only the part before the cursor.
    for (const char32_t c : document().current_line_before_cursor()) {
      if (c == U'\n' || !is_whitespace(c)) break;
      inserted.push_back(c);
    }
  }
  // The read-only check is left to insert_text().
  insert_text(inserted);
}

void Buffer::replace(Index from, Index to, std::u32string_view s) {
  if (read_only_) return;
  to = std::min(to, text_.size());
  // Clamped after to, so a reversed range collapses to an insertion: from 8, to 5 inserts at 5.
  from = std::min(from, to);
  Index cursor = cursor_;
  if (cursor >= to) {
    // The cursor keeps its distance from the text behind the range: replacing 2 to 5 with one
    // character moves cursor 7 to 5.
    cursor = cursor - (to - from) + s.size();
  } else if (cursor > from) {
    cursor = from + s.size();  // the cursor was inside the replaced range
  }
  change_text(text_.erase(from, to - from).insert(from, s), cursor);
}

void Buffer::cursor_up(std::size_t count) {
  const Document doc = document();
  const std::size_t row = doc.cursor_position_row();
  // The column where the run began is used again, so passing through a short line does not lose
  // it.
  const std::size_t column = preferred_column_.value_or(doc.cursor_position_col());
  const std::size_t target = row - std::min(row, count);
  if (target == row) return;
  move_cursor(doc.translate_row_col_to_index(target, column));
  preferred_column_ = column;
}

void Buffer::cursor_down(std::size_t count) {
  const Document doc = document();
  const std::size_t row = doc.cursor_position_row();
  const std::size_t last = text_.newline_count();
  const std::size_t column = preferred_column_.value_or(doc.cursor_position_col());
  // Rows count from 0, so the newline count is the last row: with 3 newlines, row 2 and count 5
  // give row 3.
  const std::size_t target = row + std::min(count, last - row);
  if (target == row) return;
  move_cursor(doc.translate_row_col_to_index(target, column));
  preferred_column_ = column;
}

void Buffer::save_to_undo_stack() {
  // Saving twice without an edit adds no point and keeps the redo stack; just the cursor is
  // refreshed.
  if (!undo_stack_.empty() && undo_stack_.back().text == text_) {
    undo_stack_.back().cursor = cursor_;
    return;
  }
  undo_stack_.push_back(Point{text_, cursor_});
  redo_stack_.clear();
}

void Buffer::restore(const Text& text, Index cursor) {
  selection_.reset();
  if (text == text_) {
    set_cursor_position(cursor);
  } else {
    change_text(text, cursor);
  }
}

void Buffer::undo() {
  if (read_only_) return;
  // Points equal to the current text are no step back; skip them.
  auto newest_different = std::find_if(undo_stack_.rbegin(), undo_stack_.rend(),
                                       [this](const Point& p) { return !(p.text == text_); });
  if (newest_different == undo_stack_.rend()) return;
  const Point point = *newest_different;
  // base() is one past the found point, so this removes that point and the equal ones above it.
  // With A, B, C stacked and C current, B is restored and A remains.
  undo_stack_.erase(std::prev(newest_different.base()), undo_stack_.end());
  redo_stack_.push_back(Point{text_, cursor_});
  restore(point.text, point.cursor);
}

void Buffer::redo() {
  if (read_only_ || redo_stack_.empty()) return;
  // Copied, since pop_back destroys the original.
  const Point point = redo_stack_.back();
  redo_stack_.pop_back();
  undo_stack_.push_back(Point{text_, cursor_});
  restore(point.text, point.cursor);
}

void Buffer::set_completions(std::vector<Completion> completions) {
  // An empty list is never stored, which lets complete_previous() compute n - 1 without wrapping.
  if (read_only_ || completions.empty()) {
    complete_state_.reset();
    return;
  }
  complete_state_ = CompletionState{document(), std::move(completions), std::nullopt, ++completion_serial_};
}

void Buffer::complete_next() {
  if (!complete_state_) return;
  const std::size_t n = complete_state_->completions.size();
  const auto& index = complete_state_->complete_index;
  // Having nothing highlighted is one stop in the cycle: three entries go none, 0, 1, 2, none.
  if (!index) {
    go_to_completion(0);
  } else if (*index + 1 < n) {
    go_to_completion(*index + 1);
  } else {
    go_to_completion(std::nullopt);
  }
}

void Buffer::complete_previous() {
  if (!complete_state_) return;
  const std::size_t n = complete_state_->completions.size();
  const auto& index = complete_state_->complete_index;
  if (!index) {
    go_to_completion(n - 1);
  } else if (*index > 0) {
    go_to_completion(*index - 1);
  } else {
    go_to_completion(std::nullopt);
  }
}

void Buffer::go_to_completion(std::optional<std::size_t> index) {
  if (!complete_state_) return;
  if (index && *index >= complete_state_->completions.size()) return;
  complete_state_->complete_index = index;
  // The destructor clears the flag even when a handler throws; left set, it would keep later edits
  // from closing the list.
  struct Flag {
    bool& value;
    explicit Flag(bool& v) : value(v) { value = true; }
    ~Flag() { value = false; }
  } applying(applying_completion_);
  apply_completion(index);
}

void Buffer::apply_completion(std::optional<std::size_t> index) {
  const Document& original = complete_state_->original_document;
  if (!index) {
    restore(original.text(), original.cursor_position());
    return;
  }
  const Completion& entry = complete_state_->completions[*index];
  const Index cursor = original.cursor_position();
  // start_position is relative to the cursor and never reaches before the text.
  const Index from = cursor - std::min<Index>(cursor, static_cast<Index>(-std::min(entry.start_position, 0)));
  // Built from the original text, not the current one, so entries replace each other instead of
  // piling up. With "foo pr", cursor 6, start_position -2 and "print", from is 4 and the result is
  // "foo print" with cursor 9.
  const Text text = original.text().erase(from, cursor - from).insert(from, entry.text);
  restore(text, from + entry.text.size());
}

void Buffer::cancel_completion() {
  if (!complete_state_) return;
  // Copied, because the reset destroys the state that holds it.
  const Document original = complete_state_->original_document;
  complete_state_.reset();
  restore(original.text(), original.cursor_position());
}

void Buffer::close_completion() { complete_state_.reset(); }

}  // namespace tui

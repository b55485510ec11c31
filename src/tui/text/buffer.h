#pragma once
// Buffer: the mutable editing state of one text element.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tui/text/document.h"

namespace tui {

struct Completion {
  std::u32string text;          // inserted text
  int start_position = 0;       // relative to the cursor; -len(prefix) replaces the prefix
  std::u32string display;       // shown in the popup; empty means `text`
};

struct CompletionState {
  Document original_document;              // text and cursor before any entry was applied
  std::vector<Completion> completions;
  std::optional<std::size_t> complete_index;  // highlighted entry, if any
  std::uint64_t serial = 0;  // tells one list from the next, e.g. for what a popup keeps of it
};

class Buffer {
 public:
  explicit Buffer(Text initial = {}, bool read_only = false);

  const Text& text() const { return text_; }
  Document document() const { return Document(text_, cursor_, selection_); }
  Index cursor_position() const { return cursor_; }
  const std::optional<Selection>& selection() const { return selection_; }
  std::uint64_t version() const { return version_; }  // bumps on every text change

  bool read_only() const { return read_only_; }
  void set_read_only(bool value) { read_only_ = value; }

  // Replaces the whole text (allowed while read-only); cursor clamped.
  void set_text(Text text, std::optional<Index> cursor = std::nullopt);
  void set_document(const Document& doc);  // text, cursor and selection at once; ignores read-only
  void set_cursor_position(Index i);       // clamped to [0, size]

  // Selection
  void start_selection(SelectionType type = SelectionType::Characters);
  void set_selection(std::optional<Selection> selection);
  void exit_selection();
  std::u32string copy_selection() const;   // never ends the selection
  std::u32string cut_selection();          // removes the selected text; refuses while read-only

  // Edits made by commands; each does nothing while read-only.
  void insert_text(std::u32string_view s, bool move_cursor = true);
  std::u32string delete_before_cursor(std::size_t count = 1);
  std::u32string delete_after_cursor(std::size_t count = 1);
  void newline(bool copy_margin = true);
  void replace(Index from, Index to, std::u32string_view s);  // keeps cursor sensible

  // Vertical movement with a preferred column kept over a run of vertical moves.
  void cursor_up(std::size_t count = 1);
  void cursor_down(std::size_t count = 1);

  // Undo points: a snapshot of (text, cursor).
  void save_to_undo_stack();  // drops the redo stack when the text differs from the newest point
  void undo();
  void redo();

  // Completion
  const std::optional<CompletionState>& complete_state() const { return complete_state_; }
  void set_completions(std::vector<Completion> completions);  // opens with nothing highlighted
  void complete_next();
  void complete_previous();
  void go_to_completion(std::optional<std::size_t> index);
  void cancel_completion();   // back to the original text
  void close_completion();    // keep the text as it is

  // Text-changed event (after any change of the text, also set_text).
  using Handler = std::function<void(Buffer&)>;
  void on_text_changed(Handler handler) { text_changed_.push_back(std::move(handler)); }
  void on_cursor_moved(Handler handler) { cursor_moved_.push_back(std::move(handler)); }

  // True while the buffer itself applies or takes back a completion entry, so handlers
  // can tell that change from the user's typing.
  bool applying_completion() const { return applying_completion_; }

 private:
  // Every text change goes through here: bumps the version, drops a completion state the
  // change did not come from, and fires the handlers.
  void change_text(Text text, Index cursor);
  void move_cursor(Index cursor);  // clamps; keeps the preferred column
  void after_cursor_change(Index old_cursor);
  void apply_completion(std::optional<std::size_t> index);
  void restore(const Text& text, Index cursor);
  bool applying_completion_ = false;
  Text text_;
  Index cursor_ = 0;
  std::optional<Selection> selection_;
  bool read_only_ = false;
  std::uint64_t version_ = 0;
  std::optional<std::size_t> preferred_column_;
  struct Point { Text text; Index cursor; };
  std::vector<Point> undo_stack_;
  std::vector<Point> redo_stack_;
  std::optional<CompletionState> complete_state_;
  std::uint64_t completion_serial_ = 0;
  std::vector<Handler> text_changed_;
  std::vector<Handler> cursor_moved_;
};

}  // namespace tui

#pragma once
// The control that shows a Buffer: highlighting through a LineLexer, the line processors, control
// characters in caret notation, the selection, the cursor, and mouse placement of the cursor.
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "tui/layout/ui_control.h"
#include "tui/widgets/lexer_cache.h"
#include "tui/widgets/line_shape.h"
#include "tui/widgets/processor.h"

namespace tui {

struct BufferControlOptions {
  std::vector<ProcessorPtr> processors{};
  LineLexerPtr lexer{};
  bool focusable = true;
  std::function<void()> on_click;  // e.g. move the focus here
  // Lines longer than this (characters) are lexed and processed only where shown, when every
  // processor can work on pieces.
  std::size_t long_line = 10000;
  // Lines whose inputs are as in a recent frame are taken from it instead of processed again.
  bool reuse_lines = true;
};

class BufferControl : public UIControl {
 public:
  explicit BufferControl(std::shared_ptr<Buffer> buffer, BufferControlOptions options = {});

  bool is_focusable() const override { return options_.focusable; }
  void set_on_click(std::function<void()> handler) { options_.on_click = std::move(handler); }
  std::optional<int> preferred_width(int max_available) override;
  std::optional<int> preferred_height(int width, int max_available) override;
  UIContent create_content(int width, int height) override;
  bool mouse_handler(const MouseEvent& event) override;
  Buffer* buffer() override { return buffer_.get(); }
  Document document() const override { return buffer_->document(); }
  bool move_cursor_vertically(int lines) override;
  void move_cursor_into_view(std::size_t first_line, std::size_t last_line) override;

  void set_lexer(LineLexerPtr lexer) { lexer_cache_.set_lexer(std::move(lexer)); }
  const LineLexerPtr& lexer() const { return lexer_cache_.lexer(); }
  const LexerCache& lexer_cache() const { return lexer_cache_; }
  // Runs before each frame's content is built (pending completions).
  void set_before_render(std::function<void()> hook) { before_render_ = std::move(hook); }

  struct ProcessedLine {
    Fragments fragments;
    PositionMapping source_to_display;
    PositionMapping display_to_source;
  };
  // One line as it is drawn this frame, whole.
  const ProcessedLine& processed_line(std::size_t row);
  // The display characters [from, to) of a line as processed_line(row) has them; on a long line
  // only they (with a little context) are lexed and processed.
  Fragments line_piece(std::size_t row, std::size_t from, std::size_t to);

 private:
  struct LongLine {
    Text text;
    std::u32string line;
    LineShape shape;
    LineWidths widths;  // the shape's, plus the selection's blank past the end
    std::uint64_t used = 0;  // the last frame that showed it
  };

  using LinePtr = std::shared_ptr<const ProcessedLine>;
  LinePtr process(std::size_t row);
  const LinePtr& frame_line(std::size_t row);  // processed once per frame
  // What the processors read of a whole line besides its lexed fragments, or none when one of
  // them cannot tell.
  std::optional<std::u32string> processors_key(std::size_t row) const;
  bool selection_reaches(std::size_t row) const;
  // The processors and the control characters over `fragments`, the line from `slice_start` on.
  // A piece has `slice_start` (a source column) and the display cells left of it.
  struct Slice {
    std::size_t start = 0;
    int start_cell = 0;
  };
  ProcessedLine run_processors(std::size_t row, Fragments fragments, std::optional<Slice> slice);
  // Paints the selection over the source columns [from, to) of the line that `line` holds.
  void paint_selection(std::size_t row, ProcessedLine& line, std::size_t from, std::size_t to) const;
  const LongLine* long_line(std::size_t row);
  // Brings a long line up to `text` when an edit inside it is all that changed; false if not.
  bool follow_edit(LongLine& line, const Text& text, std::size_t row) const;
  std::size_t source_to_display(std::size_t row, std::size_t column);
  std::size_t display_to_source(std::size_t row, std::size_t position);
  Index index_at(std::size_t row, std::size_t display_column);

  std::shared_ptr<Buffer> buffer_;
  BufferControlOptions options_;
  LexerCache lexer_cache_;
  std::function<void()> before_render_;
  Document frame_document_;
  int frame_width_ = 0;
  int frame_height_ = 0;
  std::unordered_map<std::size_t, LinePtr> frame_lines_;
  // A processed line and everything it was made from, kept by a hash of that.
  struct KeptLine {
    Fragments lexed;
    std::u32string processors_key;
    LinePtr line;
    std::uint64_t used = 0;  // the last frame that showed it
  };
  std::unordered_multimap<std::size_t, KeptLine> kept_lines_;
  std::unordered_set<std::size_t> frame_short_rows_;  // rows this frame found short: no tree walk again
  bool pieces_ = false;  // every processor works on pieces
  std::unordered_map<std::size_t, LongLine> long_lines_;  // by row, of recent frames' texts
  std::uint64_t frame_ = 0;
  std::optional<Index> drag_anchor_;
};

}  // namespace tui

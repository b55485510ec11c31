#pragma once
// An editing element: a Buffer shown in a Window with optional line numbers, scrollbar, further
// margins, a line prefix, line processors, a lexer and a completer.
#include <memory>
#include <optional>

#include "tui/layout/container.h"
#include "tui/layout/window.h"
#include "tui/widgets/buffer_control.h"
#include "tui/widgets/completer.h"

namespace tui {

struct TextAreaOptions {
  std::u32string text{};
  std::vector<ProcessorPtr> processors{};  // in the order they run
  CompleterPtr completer{};
  LineLexerPtr lexer{};
  bool scrollbar = false;
  bool line_numbers = false;
  bool focus_on_click = false;
  bool complete_while_typing = false;
  LinePrefixFunction get_line_prefix{};
  bool read_only = false;
  std::vector<std::shared_ptr<Margin>> left_margins{};   // after the line numbers
  std::vector<std::shared_ptr<Margin>> right_margins{};  // after the scrollbar
  std::string style{};
  std::optional<int> width{};   // preferred width
  std::optional<int> height{};  // preferred height
  bool focusable = true;
  bool multiline = true;      // false: one row, scrolled sideways
  bool wrap_lines = true;
};

class TextArea : public Wrapper {
 public:
  // Its parts call back into it: neither copied nor moved.
  TextArea(const TextArea&) = delete;
  TextArea& operator=(const TextArea&) = delete;
  explicit TextArea(TextAreaOptions options = {});

  Buffer& buffer() { return *buffer_; }
  const Buffer& buffer() const { return *buffer_; }
  Document document() const { return buffer_->document(); }
  std::u32string text() const { return buffer_->text().to_u32(); }
  // Replaces the text, also while read-only; the cursor goes to the start.
  void set_text(std::u32string_view text);

  const WindowPtr& window() const { return window_; }
  const std::shared_ptr<BufferControl>& control() const { return control_; }

  void set_lexer(LineLexerPtr lexer) { control_->set_lexer(std::move(lexer)); }
  const LineLexerPtr& lexer() const { return control_->lexer(); }
  const CompleterPtr& completer() const;

  // Asks the completer and opens the completion with nothing highlighted.
  void start_completion(bool requested_by_user);

 private:
  struct Completion;  // completion while typing; shared with the buffer's event handlers

  std::shared_ptr<Buffer> buffer_;
  std::shared_ptr<BufferControl> control_;
  WindowPtr window_;
  std::shared_ptr<Completion> completion_;
};

}  // namespace tui

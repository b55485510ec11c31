/*
 * Builds an editing element by putting a buffer in a control and the control in a window, then
 * connects the handlers for clicks and for completion while typing. A text change only marks
 * completion as pending; the control's hook before rendering asks the completer and gives its
 * answer to the buffer. The handlers share the completion state instead of pointing to the
 * element.
 */
#include "tui/widgets/text_area.h"

#include "tui/app/application.h"
#include "tui/widgets/margins.h"

namespace tui {

struct TextArea::Completion {
  CompleterPtr completer;
  bool while_typing = false;
  bool pending = false;
  Index last_size = 0;
  Index last_cursor = 0;

  // Does nothing without a completer. Otherwise one of the two flags is set, so the completer can
  // tell a request from typing.
  void start(Buffer& buffer, bool requested_by_user) const {
    if (!completer) return;
    CompleteEvent event;
    event.completion_requested = requested_by_user;
    event.text_inserted = !requested_by_user;
    buffer.set_completions(completer->get_completions(buffer.document(), event));
  }
};

TextArea::TextArea(TextAreaOptions options)
    : buffer_(std::make_shared<Buffer>(Text::from_u32(options.text), options.read_only)),
      completion_(std::make_shared<Completion>()) {
  completion_->completer = std::move(options.completer);
  completion_->while_typing = options.complete_while_typing;
  completion_->last_size = buffer_->text().size();
  completion_->last_cursor = buffer_->cursor_position();

  BufferControlOptions control_options;
  control_options.processors = std::move(options.processors);
  control_options.lexer = std::move(options.lexer);
  control_options.focusable = options.focusable;
  control_ = std::make_shared<BufferControl>(buffer_, std::move(control_options));

  WindowOptions w;
  w.style = join_styles("class:text-area", options.style);
  w.wrap_lines = options.multiline && options.wrap_lines;
  w.get_line_prefix = std::move(options.get_line_prefix);
  if (options.width) w.width = Dimension{0, UNBOUNDED, *options.width, 1};
  if (!options.multiline) {
    w.height = Dimension::exact(1);
  } else if (options.height) {
    w.height = Dimension{0, UNBOUNDED, *options.height, 1};
  }
  if (options.line_numbers) w.left_margins.push_back(std::make_shared<NumberedMargin>());
  for (auto& m : options.left_margins) w.left_margins.push_back(std::move(m));
  if (options.scrollbar) w.right_margins.push_back(std::make_shared<ScrollbarMargin>());
  for (auto& m : options.right_margins) w.right_margins.push_back(std::move(m));
  window_ = std::make_shared<Window>(control_, std::move(w));
  set_inner(window_);

  if (options.focus_on_click) {
    // The control keeps this handler and the window was built from the control, so a weak pointer
    // stops the handler from keeping the window alive.
    std::weak_ptr<Window> weak = window_;
    control_->set_on_click([weak] {
      Application* app = Application::current();
      if (const auto window = weak.lock(); app && window) app->layout().focus(ContainerPtr(window));
    });
  }

  // Typing (or pasting) grows the text and moves the cursor forward; the completer then runs
  // once before the next frame, after the key's handler has finished.
  const auto state = completion_;
  buffer_->on_cursor_moved([state](Buffer& b) { state->last_cursor = b.cursor_position(); });
  buffer_->on_text_changed([state](Buffer& b) {
    const Index size = b.text().size();
    const Index cursor = b.cursor_position();
    // Deletions and replacements of equal length fail the size test, and applying a completion
    // must not start another. From size 2 and cursor 2, a change to size 3 and cursor 3 passes.
    if (state->while_typing && state->completer && !b.applying_completion() && size > state->last_size &&
        cursor > state->last_cursor) {
      state->pending = true;
    }
    // Updated on every change, so typing after a deletion is measured against the shorter text.
    state->last_size = size;
  });
  std::weak_ptr<Buffer> weak_buffer = buffer_;
  control_->set_before_render([state, weak_buffer] {
    const auto b = weak_buffer.lock();
    if (!b || !state->pending) return;
    // Cleared first, so several changes before a frame cause one request, and a change made while
    // the completer runs stays marked for a later frame.
    state->pending = false;
    state->start(*b, false);
  });
}

const CompleterPtr& TextArea::completer() const { return completion_->completer; }

void TextArea::set_text(std::u32string_view text) {
  buffer_->set_text(Text::from_u32(text), 0);
}

void TextArea::start_completion(bool requested_by_user) { completion_->start(*buffer_, requested_by_user); }

}  // namespace tui

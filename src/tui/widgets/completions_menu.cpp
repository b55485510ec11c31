/*
 * Shows the completions of whichever buffer has the focus, looked up anew on each call rather than
 * stored. Drawing first records the height and brings the kept view up to date, then lets the
 * inner window ask for the fragments, which are built from that view. The cursor position is given
 * relative to the first row in view. Mouse events on a row act on the buffer's completion state,
 * which the next drawing reads back.
 */
#include "tui/widgets/completions_menu.h"

#include <algorithm>

#include "tui/app/application.h"
#include "tui/layout/formatted_text_control.h"
#include "tui/term/screen.h"

namespace tui {
namespace {

Buffer* focused_buffer() {
  Application* app = Application::current();
  if (!app) return nullptr;
  const auto control = app->layout().current_control();
  return control ? control->buffer() : nullptr;
}

// Null without an application, a focused buffer, a completion state or any entries, so callers
// that get a state can rely on at least one completion. The pointer leads into the buffer's own
// state and is not kept between calls.
const CompletionState* open_state() {
  const Buffer* b = focused_buffer();
  if (!b || !b->complete_state() || b->complete_state()->completions.empty()) return nullptr;
  return &*b->complete_state();
}

const std::u32string& shown(const Completion& c) { return c.display.empty() ? c.text : c.display; }

int text_width(const std::u32string& text) {
  int width = 0;
  for (const char32_t c : text) width += char_width(c);
  return width;
}

// Captures the row's index but looks the buffer up when the event comes, since focus or completion
// may have gone since the row was drawn. Releasing the button picks the entry and closes the list;
// the wheel moves the highlight instead of the view.
MouseHandler entry_mouse_handler(std::size_t i) {
  return [i](const MouseEvent& e) {
    Buffer* b = focused_buffer();
    if (!b || !b->complete_state()) return false;
    switch (e.type) {
      case MouseEventType::Up:
        b->go_to_completion(i);
        b->close_completion();
        return true;
      case MouseEventType::ScrollDown:
        b->complete_next();
        return true;
      case MouseEventType::ScrollUp:
        b->complete_previous();
        return true;
      default:
        return e.type == MouseEventType::Down;
    }
  };
}

}  // namespace

CompletionsMenu::CompletionsMenu(int max_height, int scroll_offset)
    : max_height_(max_height), scroll_offset_(scroll_offset) {
  FormattedTextOptions o;
  // The rows built are exactly the rows in view, so the window itself never scrolls.
  o.get_cursor_position = [this] {
    const CompletionState* state = open_state();
    if (!state || !state->complete_index) return Point{0, 0};
    // The highlighted entry's row within the view. The subtraction is unsigned: taking off at most
    // the index itself gives row 0 instead of wrapping around when the view starts below the
    // entry.
    return Point{0, static_cast<int>(*state->complete_index - std::min(*state->complete_index, view_.first))};
  };
  WindowOptions w;
  w.style = "class:completion-menu";
  window_ = std::make_shared<Window>(std::make_shared<FormattedTextControl>([this] { return fragments(); }, o), w);
  set_inner(window_);
}

bool CompletionsMenu::visible() const { return open_state() != nullptr; }

const CompletionsMenu::View& CompletionsMenu::view_of(const CompletionState& state, int rows) {
  const void* buffer = focused_buffer();
  // The buffer's address is part of the key beside the serial, so moving the focus to another
  // buffer also measures anew and scrolls back to the top. The address is compared, not
  // dereferenced.
  if (view_.buffer != buffer || view_.serial != state.serial) {
    view_ = View{buffer, state.serial, 0, 0};
    for (const auto& c : state.completions) view_.widest = std::max(view_.widest, text_width(shown(c)));
  }
  const std::size_t n = state.completions.size();
  const std::size_t height = static_cast<std::size_t>(std::max(rows, 1));
  if (state.complete_index) {
    const std::size_t index = *state.complete_index;
    // At most half of the other rows can be context, or the two scroll rules below would pull
    // against each other: with height 3 and offset 5 it is 1, with height 1 it is 0.
    const std::size_t context = std::min<std::size_t>(static_cast<std::size_t>(std::max(scroll_offset_, 0)), (height - 1) / 2);
    if (index < view_.first + context) view_.first = index - std::min(index, context);
    // With height 5, context 1 and first 0, index 4 gives first = 4 + 1 + 1 - 5 = 1, which leaves
    // one row below the entry.
    if (index + context >= view_.first + height) view_.first = index + context + 1 - height;
  }
  // Stops at the last full page: for 10 entries and height 5, index 9 asks for first 6 and gets 5.
  // A list shorter than the height starts at 0.
  view_.first = std::min(view_.first, n - std::min(n, height));
  return view_;
}

Dimension CompletionsMenu::preferred_width(int max_available) {
  const CompletionState* state = open_state();
  if (!state) return Dimension::exact(0);
  return Dimension::exact(std::min(view_of(*state, rows_).widest + 2, max_available));
}

Dimension CompletionsMenu::preferred_height(int, int max_available) {
  const CompletionState* state = open_state();
  if (!state) return Dimension::exact(0);
  return Dimension::exact(std::min({static_cast<int>(state->completions.size()), max_height_, max_available}));
}

void CompletionsMenu::write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) {
  if (!visible()) return;
  // The order matters: fragments() reads both rows_ and view_ while the wrapped window draws.
  rows_ = rect.height;
  view_of(*open_state(), rows_);
  Wrapper::write_to_screen(ctx, rect, parent_style);
}

Fragments CompletionsMenu::fragments() const {
  const CompletionState* state = open_state();
  if (!state) return {};
  const std::size_t n = state->completions.size();
  const std::size_t last = std::min(n, view_.first + static_cast<std::size_t>(std::max(rows_, 1)));
  Fragments out;
  for (std::size_t i = view_.first; i < last; ++i) {
    const std::u32string& text = shown(state->completions[i]);
    std::u32string row = U" " + text;
    // Pads to the widest entry plus one blank, so the rows have equal width: with widest 8, a text
    // of 5 cells gets 4 blanks.
    row.append(static_cast<std::size_t>(std::max(0, view_.widest - text_width(text)) + 1), U' ');
    if (i + 1 < last) row.push_back(U'\n');
    const bool current = state->complete_index == i;
    out.push_back({current ? "class:completion-menu.completion.current" : "class:completion-menu.completion", row,
                   entry_mouse_handler(i)});
  }
  return out;
}

}  // namespace tui

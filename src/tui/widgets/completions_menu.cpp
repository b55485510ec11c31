#include "tui/widgets/completions_menu.h"

#include <algorithm>

#include "tui/app/application.h"
#include "tui/layout/formatted_text_control.h"
#include "tui/layout/fragment_utils.h"

namespace tui {
namespace {

Buffer* focused_buffer() {
  Application* app = Application::current();
  if (!app) return nullptr;
  const auto control = app->layout().current_control();
  return control ? control->buffer() : nullptr;
}

const CompletionState* open_state() {
  const Buffer* b = focused_buffer();
  if (!b || !b->complete_state() || b->complete_state()->completions.empty()) return nullptr;
  return &*b->complete_state();
}

const std::u32string& shown(const Completion& c) { return c.display.empty() ? c.text : c.display; }

}  // namespace

CompletionsMenu::CompletionsMenu(int max_height, int scroll_offset) : max_height_(max_height) {
  FormattedTextOptions o;
  o.get_cursor_position = [] {
    const CompletionState* state = open_state();
    return Point{0, state && state->complete_index ? static_cast<int>(*state->complete_index) : 0};
  };
  WindowOptions w;
  w.style = "class:completion-menu";
  w.scroll_offset = scroll_offset;
  window_ = std::make_shared<Window>(std::make_shared<FormattedTextControl>([this] { return fragments(); }, o), w);
  set_inner(window_);
}

bool CompletionsMenu::visible() const { return open_state() != nullptr; }

Dimension CompletionsMenu::preferred_width(int max_available) {
  const CompletionState* state = open_state();
  if (!state) return Dimension::exact(0);
  int widest = 0;
  for (const auto& c : state->completions) widest = std::max(widest, fragments_width({{"", shown(c), {}}}));
  return Dimension::exact(std::min(widest + 2, max_available));
}

Dimension CompletionsMenu::preferred_height(int, int max_available) {
  const CompletionState* state = open_state();
  if (!state) return Dimension::exact(0);
  return Dimension::exact(std::min({static_cast<int>(state->completions.size()), max_height_, max_available}));
}

void CompletionsMenu::write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) {
  if (visible()) Wrapper::write_to_screen(ctx, rect, parent_style);
}

Fragments CompletionsMenu::fragments() const {
  const CompletionState* state = open_state();
  if (!state) return {};
  int widest = 0;
  for (const auto& c : state->completions) widest = std::max(widest, fragments_width({{"", shown(c), {}}}));
  Fragments out;
  for (std::size_t i = 0; i < state->completions.size(); ++i) {
    const std::u32string& text = shown(state->completions[i]);
    std::u32string row = U" " + text;
    row.append(static_cast<std::size_t>(widest - fragments_width({{"", text, {}}}) + 1), U' ');
    if (i + 1 < state->completions.size()) row.push_back(U'\n');
    const bool current = state->complete_index == i;
    const MouseHandler on_mouse = [i](const MouseEvent& e) {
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
    out.push_back({current ? "class:completion-menu.completion.current" : "class:completion-menu.completion", row,
                   on_mouse});
  }
  return out;
}

}  // namespace tui

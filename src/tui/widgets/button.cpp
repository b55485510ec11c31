#include "tui/widgets/button.h"

#include <algorithm>

#include "tui/app/application.h"
#include "tui/layout/formatted_text_control.h"
#include "tui/layout/key_bindings.h"

namespace tui {

std::function<std::string()> style_when_focused(const std::weak_ptr<Window>& window, std::string style) {
  return [window, style = std::move(style)]() -> std::string {
    Application* app = Application::current();
    const auto w = window.lock();
    return app && w && app->layout().current_window() == w ? style : std::string();
  };
}

Button::Button(std::u32string text, std::function<void()> handler, int width)
    : text_(std::move(text)), handler_(std::move(handler)), width_(width) {
  auto keys = std::make_shared<KeyBindings>();
  keys->add({Key(U' '), Key(KeyCode::Enter)}, [this](KeyPressEvent&) { click(); });
  FormattedTextOptions o;
  o.focusable = true;
  o.key_bindings = keys;
  o.get_cursor_position = [] { return Point{1, 0}; };
  auto control = std::make_shared<FormattedTextControl>([this] { return fragments(); }, o);
  WindowOptions w;
  w.style = "class:button";
  w.dont_extend_width = true;
  w.height = Dimension::exact(1);
  window_ = std::make_shared<Window>(std::move(control), std::move(w));
  window_->options().get_style = style_when_focused(window_, "class:button.focused");
  set_inner(window_);
}

void Button::click() const {
  if (handler_) handler_();
}

Fragments Button::fragments() const {
  const int inner = std::max(width_ - 2, static_cast<int>(text_.size()) + 2);
  const int left = (inner - static_cast<int>(text_.size())) / 2;
  const int right = inner - static_cast<int>(text_.size()) - left;
  const MouseHandler on_mouse = [this](const MouseEvent& e) {
    if (e.type == MouseEventType::Down) {
      if (Application* app = Application::current()) app->layout().focus(ContainerPtr(window_));
      return true;
    }
    if (e.type == MouseEventType::Up) {
      click();
      return true;
    }
    return false;
  };
  return {{"class:button.arrow", U"<", on_mouse},
          {"class:button.text", std::u32string(static_cast<std::size_t>(left), U' ') + text_ +
                                    std::u32string(static_cast<std::size_t>(right), U' '),
           on_mouse},
          {"class:button.arrow", U">", on_mouse}};
}

}  // namespace tui

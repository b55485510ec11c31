#include "tui/widgets/checkbox.h"

#include "tui/app/application.h"
#include "tui/layout/formatted_text_control.h"
#include "tui/layout/key_bindings.h"
#include "tui/widgets/button.h"

namespace tui {

Checkbox::Checkbox(std::u32string text, bool checked, std::function<void(bool)> on_change)
    : text_(std::move(text)), checked_(checked), on_change_(std::move(on_change)) {
  auto keys = std::make_shared<KeyBindings>();
  keys->add({Key(U' '), Key(KeyCode::Enter)}, [this](KeyPressEvent&) { toggle(); });
  FormattedTextOptions o;
  o.focusable = true;
  o.key_bindings = keys;
  o.get_cursor_position = [] { return Point{1, 0}; };
  auto control = std::make_shared<FormattedTextControl>(
      [this]() -> Fragments {
        const MouseHandler on_mouse = [this](const MouseEvent& e) {
          if (e.type == MouseEventType::Down) {
            if (Application* app = Application::current()) app->layout().focus(ContainerPtr(window_));
            return true;
          }
          if (e.type != MouseEventType::Up) return false;
          toggle();
          return true;
        };
        return {{"class:checkbox", checked_ ? U"[*]" : U"[ ]", on_mouse}, {"", U" " + text_, on_mouse}};
      },
      o);
  WindowOptions w;
  w.dont_extend_width = true;
  w.height = Dimension::exact(1);
  window_ = std::make_shared<Window>(std::move(control), std::move(w));
  window_->options().get_style = style_when_focused(window_, "class:checkbox.focused");
  set_inner(window_);
}

void Checkbox::set_checked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  if (on_change_) on_change_(checked_);
}

}  // namespace tui

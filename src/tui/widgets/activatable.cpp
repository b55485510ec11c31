/*
 * Builds a focusable one-row window and the handlers that make it act like a button. Keys reach
 * the callback through the window's key bindings; the mouse handler from focus_then_activate has
 * to be put on the fragments by the caller.
 */
#include "tui/widgets/activatable.h"

#include "tui/app/application.h"
#include "tui/layout/key_bindings.h"

namespace tui {

WindowPtr make_activatable_window(ActivatableOptions options) {
  auto keys = std::make_shared<KeyBindings>();
  keys->add({Key(U' '), Key(KeyCode::Enter)}, [activate = std::move(options.activate)](KeyPressEvent&) { activate(); });
  FormattedTextOptions o;
  o.focusable = true;
  o.key_bindings = keys;
  o.get_cursor_position = [] { return Point{1, 0}; };
  auto control = std::make_shared<FormattedTextControl>(std::move(options.fragments), o);
  WindowOptions w;
  w.style = std::move(options.style);
  w.dont_extend_width = true;
  w.height = Dimension::exact(1);
  auto window = std::make_shared<Window>(std::move(control), std::move(w));
  // Set after construction because the function needs the window. It holds a weak pointer, since
  // the window owns the function and a strong one would form a cycle.
  window->options().get_style = style_when_focused(window, std::move(options.focused_style));
  return window;
}

MouseHandler focus_then_activate(std::weak_ptr<Window> window, std::function<void()> activate) {
  return [window = std::move(window), activate = std::move(activate)](const MouseEvent& e) {
    if (e.type == MouseEventType::Down) {
      Application* app = Application::current();
      // The press counts as handled even with no application or window to focus.
      if (const auto w = window.lock(); app && w) app->layout().focus(ContainerPtr(w));
      return true;
    }
    if (e.type != MouseEventType::Up) return false;
    activate();
    return true;
  };
}

std::function<std::string()> style_when_focused(const std::weak_ptr<Window>& window, std::string style) {
  return [window, style = std::move(style)]() -> std::string {
    Application* app = Application::current();
    const auto w = window.lock();
    return app && w && app->layout().current_window() == w ? style : std::string();
  };
}

}  // namespace tui

/*
 * Connects the editing commands to the running application's focus, buffers and clipboard.
 * screen() hands out one shared ApplicationScreen unless a ScopedScreenAccess has put another
 * object in `installed`. The application and its elements are looked up at each call, so nothing
 * here goes stale when they are rebuilt.
 */
#include "util/editing/focus_access.h"

#include <stdexcept>

#include "globals.h"
#include "tui/app/application.h"
#include "tui/layout/layout.h"
#include "tui/widgets/menu_container.h"
#include "tui/widgets/text_area.h"

namespace plok {
namespace {

tui::Application& application() {
  tui::Application* app = tui::Application::current();
  if (app == nullptr) throw std::logic_error("no application to edit in");
  return *app;
}

bool has_focus(const std::shared_ptr<tui::Container>& element) {
  // An element that does not exist counts as not focused; it is tested first, so no application is
  // needed in that case.
  return element != nullptr && application().layout().has_focus(element);
}

// The running application's screen, found through the editor state.
class ApplicationScreen : public ScreenAccess {
 public:
  tui::Buffer& focused_buffer() override { return application().layout().current_buffer(); }
  tui::Buffer& main_buffer() override {
    if (globals.text_field == nullptr) throw std::logic_error("the main text area is not built yet");
    return globals.text_field->buffer();
  }
  bool is_text_field_focused() const override { return has_focus(globals.text_field); }
  bool is_find_toolbar_focused() const override { return has_focus(globals.find_toolbar); }
  bool is_replace_toolbar_focused() const override { return has_focus(globals.replace_toolbar); }
  bool is_menu_focused() const override {
    return globals.root_container != nullptr && has_focus(globals.root_container->window());
  }
  void set_clipboard_text(std::u32string_view text) override { application().clipboard().set_text(std::u32string(text)); }
  std::u32string clipboard_text() override { return application().clipboard().get_data().text; }
};

// Not owned: the object must live as long as the scope that installed it.
ScreenAccess* installed = nullptr;

}  // namespace

ScreenAccess& screen() {
  static ApplicationScreen application_screen;
  return installed != nullptr ? *installed : application_screen;
}

// Remembering the previous object lets scopes nest, provided they end in reverse order.
ScopedScreenAccess::ScopedScreenAccess(ScreenAccess& access) : previous_(installed) { installed = &access; }

ScopedScreenAccess::~ScopedScreenAccess() { installed = previous_; }

}  // namespace plok

/*
 * Runs a dialog's life on screen, from showing to closing. show() posts the work to the event
 * loop, where show_now() adds a float, moves the focus and hangs the clean-up on `future`. close()
 * only stops the text thread and resolves that future; the continuation then restores the focus
 * and removes the float.
 */
#include "dialogs/closable_dialog.h"

#include <algorithm>

#include "globals.h"
#include "tui/app/application.h"
#include "tui/layout/float_container.h"
#include "tui/layout/layout.h"
#include "tui/widgets/menu_container.h"
#include "tui/widgets/text_area.h"

namespace plok {
namespace {

// The float list of the screen's root: the menu bar container's, or a bare overlay's.
tui::FloatContainer* root_floats(tui::Layout& layout) {
  if (auto* menu = dynamic_cast<tui::MenuContainer*>(layout.root().get())) return menu->float_container().get();
  return dynamic_cast<tui::FloatContainer*>(layout.root().get());
}

// A null window counts as not shown, which covers a dialog opened when nothing had the focus.
bool is_shown(const tui::Layout& layout, const tui::WindowPtr& window) {
  const auto windows = layout.focusable_windows();
  return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}

// Back to the window that had the focus; when it is gone, to the main text area.
void give_focus_back(tui::Layout& layout, const tui::WindowPtr& previous) {
  if (is_shown(layout, previous) && layout.focus(previous)) return;
  if (globals.text_field && layout.focus(globals.text_field->window())) return;
  layout.focus(layout.root());
}

}  // namespace

ClosableDialog::ClosableDialog(std::optional<std::vector<std::string>> toggle_texts, double toggle_interval,
                               tui::DialogOptions options) {
  // Set before the options are moved into the inner dialog; it replaces an on_close passed by the
  // caller.
  options.on_close = [this] { close(); };
  dialog = std::make_shared<tui::Dialog>(std::move(options));
  set_inner(dialog);
  // Without texts or with an interval of 0 the thread pointer stays null, which close() has to
  // check.
  if (toggle_interval != 0 && toggle_texts) {
    text_update_thread = std::make_unique<TextUpdateThread>(dialog, std::move(*toggle_texts), toggle_interval);
    text_update_thread->start();
  }
}

void ClosableDialog::show() {
  // The posted task owns a reference, keeping the dialog alive until it is shown. The object must
  // therefore already be held by a shared_ptr.
  tui::Application::post_to_current([self = shared_from_this()] { self->show_now(); });
}

void ClosableDialog::show_now() {
  tui::Application* app = tui::Application::current();
  if (!app) return;
  tui::Layout& layout = app->layout();
  tui::FloatContainer* floats = root_floats(layout);
  if (!floats) return;
  auto float_ = std::make_shared<tui::Float>();
  float_->content = shared_from_this();
  floats->insert_float_front(float_);
  // Must be read before the focus moves, or the dialog's own window would be remembered.
  const tui::WindowPtr previous = layout.current_window();
  layout.focus(shared_from_this());
  app->invalidate();
  // Weak: the float holds this dialog, whose future holds the continuation.
  future.then([shown = std::weak_ptr<tui::Float>(float_), previous] {
    tui::Application* running = tui::Application::current();
    if (!running) return;
    give_focus_back(running->layout(), previous);
    const auto float_ = shown.lock();
    // The root is looked up again because the layout may have changed while the dialog was open; a
    // float that is no longer listed is left alone.
    if (tui::FloatContainer* list = root_floats(running->layout()); float_ && list && list->contains_float(float_)) {
      list->remove_float(float_);
    }
    running->invalidate();
  });
}

void ClosableDialog::close() {
  if (text_update_thread) text_update_thread->stop();
  future.resolve();
}

}  // namespace plok

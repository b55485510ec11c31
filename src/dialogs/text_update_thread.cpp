/*
 * Runs a detached loop that sleeps, checks a stop flag and posts the next text to the event loop.
 * The loop and its owner meet only in the shared state, where the atomic flag carries the stop
 * request.
 */
#include "dialogs/text_update_thread.h"

#include <chrono>
#include <thread>

#include "tui/app/application.h"
#include "tui/layout/split.h"
#include "tui/text/text.h"
#include "tui/widgets/dialog.h"
#include "tui/widgets/label.h"

namespace plok {
namespace {

// Null when there is no body, no child or a first child of another type; the posted update is then
// skipped.
std::shared_ptr<tui::Label> first_label(const tui::Dialog& dialog) {
  const auto body = dialog.body();
  if (!body) return nullptr;
  const auto children = body->children();
  return children.empty() ? nullptr : std::dynamic_pointer_cast<tui::Label>(children.front());
}

}  // namespace

TextUpdateThread::TextUpdateThread(std::shared_ptr<tui::Dialog> dialog, std::vector<std::string> texts,
                                   double interval)
    : state_(std::make_shared<State>()) {
  state_->dialog = std::move(dialog);
  state_->texts = std::move(texts);
  state_->interval = interval;
}

void TextUpdateThread::start() { std::thread(run, state_).detach(); }

void TextUpdateThread::run(const std::shared_ptr<State>& state) {
  if (state->texts.empty()) return;
  const auto interval = std::chrono::duration<double>(state->interval);
  // Starts at the second text: three texts are posted in the order 1, 2, 0, 1.
  for (std::size_t index = 1;; ++index) {
    std::this_thread::sleep_for(interval);
    // Checked after the sleep, so a stop during it prevents the next post.
    if (!state->running) return;
    // The label belongs to the UI thread: the change goes through the event loop, which redraws
    // after running it.
    const std::string text = state->texts[index % state->texts.size()];
    tui::Application::post_to_current([dialog = state->dialog, text] {
      if (const auto label = first_label(*dialog)) label->set_text(tui::to_u32(text));
    });
  }
}

}  // namespace plok

/*
 * Takes in key and mouse presses, runs posted tasks and draws the layout. Other threads get in
 * through the task list, guarded by its mutex, and the atomic redraw flag; both then wake the pipe
 * so that a sleeping poll() returns. Keys are looked up in the active key tables, mouse events in
 * the handlers recorded by the latest render(), so a frame must be drawn before a click can reach
 * one. Each application remembers the one that was current before it and, if still current when
 * destroyed, hands the place back.
 */
#include "tui/app/application.h"

#include <poll.h>

#include <algorithm>
#include <utility>

#include "tui/app/wakeup_pipe.h"
#include "tui/style/style.h"

namespace tui {
namespace {

// Guards `current_app` so that a thread posting to the current application never reaches one
// that is being destroyed: the destructor takes the same lock before anything is torn down.
std::mutex current_app_mutex;
Application* current_app = nullptr;

}  // namespace

Application::Application(std::shared_ptr<Layout> layout)
    : layout_(std::move(layout)),
      key_bindings_(std::make_shared<KeyBindings>()),
      clipboard_(std::make_shared<InMemoryClipboard>()),
      wakeup_(std::make_unique<WakeupPipe>()) {
  std::lock_guard lock(current_app_mutex);
  previous_current_ = std::exchange(current_app, this);
}

Application::~Application() {
  // Another thread that looks the application up while holding the program lock sees it whole
  // or not at all.
  std::unique_lock<std::recursive_mutex> program;
  // The program lock comes before `current_app_mutex`, the same order as in a thread that holds
  // the program lock and calls current(). The reverse order could deadlock.
  if (program_lock_) program = std::unique_lock(*program_lock_);
  std::lock_guard lock(current_app_mutex);
  if (current_app == this) current_app = previous_current_;
}

Application* Application::current() {
  std::lock_guard lock(current_app_mutex);
  return current_app;
}

bool Application::post_to_current(std::function<void()>&& task) {
  std::lock_guard lock(current_app_mutex);
  if (!current_app) return false;
  // Posts with the mutex still held, so the destructor can't get past its own lock before the task
  // is queued.
  current_app->post(std::move(task));
  return true;
}

void Application::invalidate_current() {
  std::lock_guard lock(current_app_mutex);
  if (current_app) current_app->invalidate();
}

void Application::set_style(std::shared_ptr<const MergedStyle> style) {
  style_ = std::move(style);
  // The resolver keeps a raw pointer that `style_` keeps alive, so the two must be replaced
  // together.
  const MergedStyle* s = style_.get();
  resolve_style_ = [s](std::string_view string) { return s->resolve(string); };
}

void Application::set_terminal_fds(int in_fd, int out_fd) {
  in_fd_ = in_fd;
  out_fd_ = out_fd;
}

void Application::exit(int code) {
  exit_code_ = code;
  done_ = true;
  wakeup_->wake();
}

void Application::invalidate() {
  // The flag is set before the wake-up; a waiter woken first could find no request and go back to
  // sleep.
  redraw_requested_ = true;
  wakeup_->wake();
}

bool Application::wait_for_redraw_request(std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + timeout;
  for (;;) {
    if (take_redraw_request()) return true;
    // Rounded up, so 0.4 ms left means a wait of 1 ms and not an early timeout.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return false;
    pollfd wakeup{wakeup_->read_fd(), POLLIN, 0};
    // post() wakes the same pipe, so a wake-up doesn't prove a redraw request: the loop checks the
    // flag again and waits only for the time left.
    if (::poll(&wakeup, 1, static_cast<int>(left.count())) > 0) wakeup_->drain();
  }
}

void Application::post(std::function<void()> task) {
  {
    std::lock_guard lock(tasks_mutex_);
    tasks_.push_back(std::move(task));
  }
  wakeup_->wake();
}

void Application::run_posted_tasks() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(tasks_mutex_);
    // Taking the whole list lets the tasks run without the lock, so a task may call post() itself.
    // What it posts waits for the next call.
    tasks.swap(tasks_);
  }
  for (auto& task : tasks) task();
  if (!tasks.empty()) redraw_requested_ = true;
}

bool Application::run_posted_task() {
  std::function<void()> task;
  {
    std::lock_guard lock(tasks_mutex_);
    if (tasks_.empty()) return false;
    task = std::move(tasks_.front());
    tasks_.erase(tasks_.begin());
  }
  task();
  redraw_requested_ = true;
  return true;
}

Size Application::size() const { return terminal_ ? terminal_->size() : Size{}; }

std::string Application::output_encoding() { return Terminal::output_encoding(); }

void Application::process_key_presses(std::vector<KeyPress> presses) {
  std::deque<KeyPress> queue(std::make_move_iterator(presses.begin()), std::make_move_iterator(presses.end()));
  while (!queue.empty() && !done_) {
    const KeyPress press = std::move(queue.front());
    // Removed before the dispatch, so a key handler given the queue sees only the presses behind
    // its own. Once exit() was called, the rest are dropped.
    queue.pop_front();
    if (press.mouse) {
      dispatch_mouse(*press.mouse);
    } else {
      dispatch_key(press, queue);
    }
  }
  redraw_requested_ = true;
}

void Application::dispatch_key(const KeyPress& press, std::deque<KeyPress>& queue) {
  // Looked up for each press, since the handler before may have moved the focus or changed a
  // table.
  const auto tables = active_key_tables(*layout_, key_bindings_);
  const Binding* binding = find_binding(tables, press.key);
  if (!binding || !binding->handler) return;
  if (binding->save_before) layout_->current_buffer().save_to_undo_stack();
  // Copy: the handler may change the very table it came from.
  const KeyHandler handler = binding->handler;
  KeyPressEvent event(press, *this, &queue);
  handler(event);
}

void Application::dispatch_mouse(const MouseEvent& event) {
  if (!mouse_support_) return;
  // Copy: the handler may be replaced while it runs (a redraw from inside it).
  const MouseHandler* found = mouse_handlers_.at(event.x, event.y);
  if (!found) return;
  const MouseHandler handler = *found;
  handler(event);
}

void Application::render(Screen& screen) {
  mouse_handlers_ = MouseHandlers(screen.width(), screen.height());
  screen.cursor.reset();
  const auto root = layout_->root();
  if (root) {
    // Holds the focused window for the whole draw, as the context carries only a raw pointer to
    // it.
    const auto focused = layout_->current_window();
    RenderContext ctx{screen, mouse_handlers_, resolve_style_, focused.get(), std::nullopt};
    root->write_to_screen(ctx, {0, 0, screen.width(), screen.height()}, "");
  }
  ++render_counter_;
}

void scroll_page(Application& app, bool forward, bool half_page) {
  const auto window = app.layout().current_window();
  if (!window) return;
  // At least one row, so that half of a window of height 1 still moves.
  const int height = std::max(1, half_page ? window->height() / 2 : window->height());
  const auto& info = window->render_info();
  // Signed arithmetic, because content shorter than the window would wrap below zero. With 100
  // rows in a window of 20, the limit is 80: a page forward from 70 aims at 90 and stops at 80.
  const long long max_scroll =
      std::max<long long>(0, static_cast<long long>(info.content_height) - window->height());
  const long long target = static_cast<long long>(window->vertical_scroll()) + (forward ? height : -height);
  window->set_vertical_scroll(static_cast<std::size_t>(std::clamp<long long>(target, 0, max_scroll)));
  window->control()->move_cursor_vertically(forward ? height : -height);
  app.invalidate();
}

}  // namespace tui

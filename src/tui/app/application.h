#pragma once
// The application: settings, the event loop on the main thread, key and mouse dispatch, drawing.
// invalidate() and post() may be called from any thread; everything else belongs to the UI
// thread.
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "tui/app/clipboard.h"
#include "tui/layout/key_bindings.h"
#include "tui/layout/layout.h"
#include "tui/layout/mouse_handlers.h"
#include "tui/layout/render_context.h"
#include "tui/term/screen.h"
#include "tui/term/terminal.h"

namespace tui {

class MergedStyle;
class WakeupPipe;

class Application {
 public:
  explicit Application(std::shared_ptr<Layout> layout = std::make_shared<Layout>());
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The most recently created application that still exists. The UI thread may use it freely.
  // Another thread may use it only while it holds the program lock (set_program_lock()): the
  // destructor takes that lock first, so the application is then whole or already gone. Without
  // the lock, post through post_to_current() instead.
  static Application* current();
  // Posts `task` to the current application; false, with `task` left as it was, when there is
  // none. Safe from any thread, also while the application is being destroyed.
  static bool post_to_current(std::function<void()>&& task);
  // Asks the current application, if any, for a redraw; safe like post_to_current().
  static void invalidate_current();

  // Settings
  Layout& layout() { return *layout_; }
  void set_layout(std::shared_ptr<Layout> layout) { layout_ = std::move(layout); }
  void set_style(std::shared_ptr<const MergedStyle> style);
  const KeyBindingsPtr& key_bindings() const { return key_bindings_; }
  void set_key_bindings(KeyBindingsPtr bindings) { key_bindings_ = std::move(bindings); }
  Clipboard& clipboard() { return *clipboard_; }
  void set_clipboard(std::shared_ptr<Clipboard> clipboard) { clipboard_ = std::move(clipboard); }
  bool mouse_support() const { return mouse_support_; }
  void set_mouse_support(bool on) { mouse_support_ = on; }
  std::chrono::milliseconds escape_timeout() const { return escape_timeout_; }
  void set_escape_timeout(std::chrono::milliseconds timeout) { escape_timeout_ = timeout; }
  // Held while handlers, tasks and drawing run; released while the loop waits for input.
  void set_program_lock(std::recursive_mutex& lock) { program_lock_ = &lock; }
  std::recursive_mutex* program_lock() const { return program_lock_; }
  // Called on the UI thread, before the loop ends, when the program is told to end (SIGHUP,
  // SIGTERM, SIGQUIT, SIGINT) or its terminal goes away; run() then returns 128 + the signal number.
  void set_on_termination(std::function<void(int signal)> handler) { on_termination_ = std::move(handler); }
  // The terminal to run on (default: standard input and output).
  void set_terminal_fds(int in_fd, int out_fd);

  // Runs the event loop until exit(); returns the exit code given to exit().
  int run();
  void exit(int code = 0);
  bool is_done() const { return done_; }  // exit() was called: the loop is finishing

  // Thread-safe.
  void invalidate();
  void post(std::function<void()> task);

  Size size() const;
  static std::string output_encoding();
  std::uint64_t render_counter() const { return render_counter_; }

  // The pieces of the loop, usable without a terminal (tests, embedding).
  // Processes presses that arrived together; a handler may take the ones behind it.
  void process_key_presses(std::vector<KeyPress> presses);
  void process_key_press(const KeyPress& press) { process_key_presses({press}); }
  void run_posted_tasks();
  // Runs the oldest posted task alone, so that a caller sees the state after each one; false
  // when none is waiting.
  bool run_posted_task();
  // Draws the layout into `screen` and remembers the mouse handlers of this frame.
  void render(Screen& screen);
  // Whether a redraw was asked for since the last call, which clears the request.
  bool take_redraw_request() { return redraw_requested_.exchange(false); }
  // Sleeps until a redraw is asked for, then takes the request; false once `timeout` passed
  // without one. Only where run() is not running: it empties the loop's wake-up pipe.
  bool wait_for_redraw_request(std::chrono::milliseconds timeout);

 private:
  void dispatch_key(const KeyPress& press, std::deque<KeyPress>& queue);
  void dispatch_mouse(const MouseEvent& event);
  void terminate(int signal);

  std::shared_ptr<Layout> layout_;
  StyleResolver resolve_style_;
  std::shared_ptr<const MergedStyle> style_;
  KeyBindingsPtr key_bindings_;
  std::shared_ptr<Clipboard> clipboard_;
  bool mouse_support_ = true;
  std::chrono::milliseconds escape_timeout_{50};
  std::recursive_mutex* program_lock_ = nullptr;
  std::function<void(int)> on_termination_;
  int in_fd_ = 0;
  int out_fd_ = 1;
  Terminal* terminal_ = nullptr;  // while running

  std::atomic<bool> done_{false};
  int exit_code_ = 0;
  std::atomic<bool> redraw_requested_{true};
  std::uint64_t render_counter_ = 0;
  MouseHandlers mouse_handlers_;

  std::mutex tasks_mutex_;
  std::vector<std::function<void()>> tasks_;
  std::unique_ptr<WakeupPipe> wakeup_;
  Application* previous_current_ = nullptr;
};

// Scrolls the focused window by its height (or half of it); the cursor moves with the view.
void scroll_page(Application& app, bool forward, bool half_page = false);

}  // namespace tui

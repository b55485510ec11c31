/*
 * Drives the application object through its key processing, page scrolling, posted tasks, redraw
 * requests and main loop. Most tests work without the loop: they hand key presses to the
 * application or run posted tasks themselves, then look at the buffer, the window or a log. The
 * last test runs the real loop on a pseudo-terminal with a second thread posting to it, and checks
 * on which thread the work is done.
 */
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tui/app/application.h"
#include "tui/app/future.h"
#include "tui/layout/split.h"
#include "tui/widgets/text_area.h"

namespace tui {
namespace {

// The text area is declared before the application because members are initialised in that order
// and the layout is built from it. The constructor puts the cursor behind "abc", so typed
// characters are appended.
struct App {
  std::shared_ptr<TextArea> text = std::make_shared<TextArea>(TextAreaOptions{.text = U"abc"});
  Application app{std::make_shared<Layout>(text)};
  std::vector<std::string> log;

  App() { text->buffer().set_cursor_position(3); }
  void type(std::vector<KeyPress> presses) { app.process_key_presses(std::move(presses)); }
};

KeyPress key(Key k, std::string data = "") { return {k, std::move(data), std::nullopt}; }

TEST(Application, UndoPointIsRecordedBeforeHandlersUnlessTheBindingSaysNo) {
  App a;
  auto& buffer = a.text->buffer();
  a.app.key_bindings()->add({Key(KeyCode::Any)}, [&](KeyPressEvent& e) { buffer.insert_text(to_u32(e.data())); });
  // The last argument says whether an undo point is recorded before the handler runs. Undo, redo
  // and moving pass false: a point recorded for Ctrl+Z would be the state that the undo itself
  // then restores, and one recorded for Left would drop the redo.
  a.app.key_bindings()->add({Key(U'z', Ctrl)}, [&](KeyPressEvent&) { buffer.undo(); }, false);
  a.app.key_bindings()->add({Key(U'y', Ctrl)}, [&](KeyPressEvent&) { buffer.redo(); }, false);
  a.app.key_bindings()->add({Key(KeyCode::Left)}, [&](KeyPressEvent&) {
    buffer.set_cursor_position(buffer.cursor_position() - 1);
  }, false);

  // Two presses record two undo points, so the single undo below removes only the "y".
  a.type({key(U'x', "x"), key(U'y', "y")});
  EXPECT_EQ(buffer.text().to_u32(), U"abcxy");
  a.type({key(Key(U'z', Ctrl))});
  EXPECT_EQ(buffer.text().to_u32(), U"abcx");
  a.type({key(KeyCode::Left), key(Key(U'y', Ctrl))});  // moving keeps the redo
  EXPECT_EQ(buffer.text().to_u32(), U"abcxy");
  a.type({key(Key(U'z', Ctrl)), key(U'q', "q"), key(Key(U'y', Ctrl))});  // typing drops it
  // The undo brings back "abcx" with the cursor at 3, where Left had put it before the redo, so
  // "q" lands before the "x". The final Ctrl+Y finds nothing to redo.
  EXPECT_EQ(buffer.text().to_u32(), U"abcqx");
}

TEST(Application, HandlerTakesThePressesQueuedBehindIt) {
  App a;
  std::vector<KeyPress> taken;
  std::string typed;
  a.app.key_bindings()->add({Key(KeyCode::Escape)}, [&](KeyPressEvent& e) { taken = e.take_queued_presses(); });
  a.app.key_bindings()->add({Key(KeyCode::Any)}, [&](KeyPressEvent& e) { typed += e.data(); });
  // All four presses arrive in one call. "a" is handled before Escape and is out of reach, while
  // "[" and "1" still wait behind it, so the handler gets both and they are never typed.
  a.type({key(U'a', "a"), key(KeyCode::Escape), key(U'[', "["), key(U'1', "1")});
  EXPECT_EQ(typed, "a");
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].data, "[");
  a.type({key(KeyCode::Escape)});  // alone: nothing behind it
  EXPECT_TRUE(taken.empty());
  a.type({key(U'b', "b")});        // a later read is not part of the earlier queue
  EXPECT_EQ(typed, "ab");
}

TEST(Application, PageScrollMovesViewAndCursorTogether) {
  std::u32string text;
  for (int i = 0; i < 100; ++i) text += U"line\n";
  auto area = std::make_shared<TextArea>(TextAreaOptions{.text = text});
  Application app{std::make_shared<Layout>(area)};
  area->buffer().set_cursor_position(0);
  Screen screen(20, 10);
  // Scrolling goes by the height of the drawn window, so a drawing has to come before the first
  // scroll, and one after each scroll brings the window's position up to date. Ten rows down and
  // then half a page, five rows, up leave both view and cursor at row 5.
  app.render(screen);
  scroll_page(app, true);
  app.render(screen);
  EXPECT_EQ(area->window()->vertical_scroll(), 10u);
  EXPECT_EQ(area->document().cursor_position_row(), 10u);
  scroll_page(app, false, true);
  app.render(screen);
  EXPECT_EQ(area->window()->vertical_scroll(), 5u);
  EXPECT_EQ(area->document().cursor_position_row(), 5u);
}

TEST(Application, PostedTasksRunOneAtATimeInOrder) {
  App a;
  // The name is captured by value because the loop variable is gone by the time the task runs.
  for (const char* name : {"first", "second", "third"}) a.app.post([&a, name] { a.log.push_back(name); });
  EXPECT_TRUE(a.app.run_posted_task());
  EXPECT_EQ(a.log, (std::vector<std::string>{"first"}));
  a.app.run_posted_tasks();
  EXPECT_EQ(a.log, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_FALSE(a.app.run_posted_task());
}

// Without the loop: a wait for a redraw ends with the request another thread makes, and takes
// it; with none coming, or only a posted task's wake-up, it ends when its time is up.
TEST(Application, WaitingForARedrawEndsWithTheRequest) {
  App a;
  // Takes any request left from setting up the application, which would end the first wait at
  // once.
  a.app.take_redraw_request();
  EXPECT_FALSE(a.app.wait_for_redraw_request(std::chrono::milliseconds(20)));
  a.app.post([] {});  // wakes the loop, asks for no redraw
  EXPECT_FALSE(a.app.wait_for_redraw_request(std::chrono::milliseconds(20)));
  std::thread requester([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Application::invalidate_current();
  });
  // Thirty seconds is only the upper limit for a slow machine; the wait ends as soon as the
  // request comes, after about 20 milliseconds.
  EXPECT_TRUE(a.app.wait_for_redraw_request(std::chrono::seconds(30)));
  requester.join();
  EXPECT_FALSE(a.app.take_redraw_request());
}

// The real loop on a pseudo-terminal: tasks posted from another thread run on the loop's thread,
// and a future resolved elsewhere runs its continuation there too.
TEST(Application, PostedTasksAndFutureContinuationsRunOnTheLoop) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::atomic<bool> stop_reading{false};
  std::thread reader([&] {  // keeps the terminal's output flowing
    char buf[4096];
    // A blocking read could wait forever once the terminal falls silent, and the thread would then
    // never see stop_reading and could not be joined.
    fcntl(master, F_SETFL, O_NONBLOCK);
    while (!stop_reading) {
      if (::read(master, buf, sizeof buf) <= 0) std::this_thread::yield();
    }
  });
  {
    // The inner block destroys the application while the reader still runs and the terminal is
    // still open.
    App a;
    a.app.set_terminal_fds(slave, slave);
    const auto loop_thread = std::this_thread::get_id();
    std::recursive_mutex lock;
    a.app.set_program_lock(lock);
    std::vector<std::thread::id> ran_on;
    Future future;
    // The continuation is registered before the other thread exists, so it cannot miss the result.
    // Its exit(7) is what ends run() and gives the value checked below.
    future.then([&] {
      ran_on.push_back(std::this_thread::get_id());
      a.app.exit(7);
    });
    std::thread poster([&] {
      // Posted before the future is resolved, because the continuation ends the loop and a task
      // queued after it might not run. The list needs no lock of its own, since both entries are
      // expected from the loop's thread, which is also the one reading it.
      a.app.post([&] { ran_on.push_back(std::this_thread::get_id()); });
      a.app.invalidate();
      future.resolve();
    });
    EXPECT_EQ(a.app.run(), 7);
    poster.join();
    ASSERT_EQ(ran_on.size(), 2u);
    EXPECT_EQ(ran_on[0], loop_thread);
    EXPECT_EQ(ran_on[1], loop_thread);
    EXPECT_TRUE(lock.try_lock());  // released when the loop ended
    lock.unlock();
  }
  // The reader is stopped and joined before the descriptors are closed, because it reads from the
  // master side until then.
  stop_reading = true;
  reader.join();
  close(slave);
  close(master);
}

}  // namespace
}  // namespace tui

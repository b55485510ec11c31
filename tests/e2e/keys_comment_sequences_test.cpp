// The terminal encodings of Ctrl+/ reach the comment command: the byte 0x1F, and Escape followed
// at once by "[1;5o" or "O5o". Other sequences behind an Escape are dropped without exiting.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

TEST(KeysCommentSequences, ToggleCommentsAndUnknownSequencesAreDropped) {
  Sandbox sandbox;
  sandbox.write_file("script.py", "a = 1\nb = 2\nc = 3\nd = 4\n");
  PtySession session(sandbox.plok({"script.py"}), TermSize{24, 80});
  ASSERT_TRUE(session.wait_for_text("d = 4")) << session.report();
  // Each toggle comments the cursor's line and moves on to the next one.
  session.type("\x1f");
  ASSERT_TRUE(session.wait_for_text("# a = 1")) << session.report();
  session.type("\x1b[1;5o");
  ASSERT_TRUE(session.wait_for_text("# b = 2")) << session.report();
  session.type("\x1bO5o");
  ASSERT_TRUE(session.wait_for_text("# c = 3")) << session.report();
  session.type("\x1b[9;9z");
  // A key that arrives in the same read as the sequence is dropped with it, and nothing on the
  // screen tells when the read happened: type until one shows. Only the keys read together with
  // the sequence can be lost, so a later one always shows; each try's wait is just the pace.
  bool typed = false;
  const auto until = std::chrono::steady_clock::now() + DEFAULT_DEADLINE;
  while (!typed && std::chrono::steady_clock::now() < until) {
    session.type("Q");
    typed = session.wait_for_text("Qd = 4", 1s);
  }
  ASSERT_TRUE(typed) << session.report();
  EXPECT_FALSE(session.screen().row_containing("9z")) << session.report();
  EXPECT_FALSE(session.screen().row_containing("[1;5o")) << session.report();
  EXPECT_TRUE(session.running());
}

}  // namespace
}  // namespace e2e

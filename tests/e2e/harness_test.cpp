// The harness itself, driven by small shell scripts, so that a failing editor test points at the
// editor and not at the terminal emulation.
#include <gtest/gtest.h>

#include <csignal>

#include "key_codes.h"
#include "pty_session.h"
#include "sandbox.h"
#include "terminal_modes.h"

namespace e2e {
namespace {

using namespace key_codes;

// Runs small /bin/sh scripts with known output and compares what the session and its emulated
// screen report with the bytes those scripts print. The helper gives each script the sandbox's
// environment and work directory, and each test starts one in its own session. A test waits for a
// text before it reads cells, cursor or modes, because output arrives in its own time. The scripts
// block in read after printing, so the program is still alive while those checks run.
Command shell(const Sandbox& sandbox, const std::string& script) {
  return {{"/bin/sh", "-c", script}, sandbox.environment(), sandbox.work()};
}

TEST(Harness, ScreenShowsTextColoursAndWideCharacters) {
  const Sandbox sandbox;
  // The raw string leaves \033 for printf to turn into Escape. " 1 " fills columns 0 to 2, x is at
  // 3, the wide character covers 4 and 5, and y lands at 6.
  PtySession session(shell(sandbox, R"(printf '\033[48;5;238m 1 \033[0m\033[38;2;1;2;3mx\033[0m界y\n'; read line)"),
                     {5, 20});
  ASSERT_TRUE(session.wait_for_text("y")) << session.report();
  const VirtualScreen& screen = session.screen();
  EXPECT_EQ(trim_right(screen.text_at(0)), " 1 x界y");
  EXPECT_EQ(screen.cell_at(0, 0).bg, Color::indexed(238));
  // The first sequence sets only a background, so the foreground must still be the default.
  EXPECT_EQ(screen.cell_at(0, 0).fg, Color{});
  EXPECT_EQ(screen.cell_at(0, 3).fg, (Color{Color::Kind::Rgb, 0, 1, 2, 3}));
  EXPECT_EQ(screen.cell_at(0, 4).width, 2);
  EXPECT_EQ(screen.cell_at(0, 5).width, 0);
  EXPECT_EQ(screen.cell_at(0, 6).text, "y");  // after the two cells of the wide character
  EXPECT_EQ(screen.column_of(0, "x界y"), 3);
  EXPECT_EQ(screen.column_of(0, "y"), 6);
  EXPECT_EQ(screen.row_containing("界"), 0);
  session.type(ENTER);
  EXPECT_EQ(session.wait_exit(), exited_with(0));
}

TEST(Harness, ResizeReachesTheProgram) {
  const Sandbox sandbox;
  // The trap runs on the window size signal and prints rows before columns, hence "12 50" below.
  // The loop keeps the shell alive when read returns without a line.
  PtySession session(shell(sandbox, "trap '/bin/stty size' WINCH; echo ready; while :; do read x && exit 0; done"),
                     {10, 40});
  ASSERT_TRUE(session.wait_for_text("ready")) << session.report();
  session.resize({12, 50});
  EXPECT_TRUE(session.wait_for_text("12 50")) << session.report();
  EXPECT_EQ(session.screen().size().cols, 50);
}

TEST(Harness, TracksAlternateScreenCursorAndModes) {
  const Sandbox sandbox;
  // "full" is printed last, so once it shows, the mode switches before it have been processed.
  // Enter then releases the second printf, which undoes them.
  PtySession session(shell(sandbox, R"(printf '\033[?1049h\033[?25l\033[?1000;1006h\033[?2004hfull'; read x;)"
                                    R"(printf '\033[?1000;1006l\033[?2004l\033[?25h\033[?1049l'; read x)"),
                     {5, 20});
  ASSERT_TRUE(session.wait_for_text("full")) << session.report();
  EXPECT_TRUE(session.screen().alt_screen());
  EXPECT_FALSE(session.screen().cursor().visible);
  EXPECT_TRUE(session.screen().mouse_reporting());
  EXPECT_EQ(final_private_modes(session.output()), (std::map<int, bool>{{25, false}, {1000, true}, {1006, true},
                                                                        {1049, true}, {2004, true}}));
  session.type(ENTER);
  // Leaving the alternate screen is the script's last sequence, so the cursor and mouse modes are
  // already reset when this holds.
  ASSERT_TRUE(session.wait_for([](const VirtualScreen& s) { return !s.alt_screen(); })) << session.report();
  EXPECT_TRUE(session.screen().cursor().visible);
  EXPECT_FALSE(session.screen().mouse_reporting());
  EXPECT_EQ(final_private_modes(session.output()), (std::map<int, bool>{{25, true}, {1000, false}, {1006, false},
                                                                        {1049, false}, {2004, false}}));
  // The script is blocked in its second read, so the signal ends it and there is no exit code,
  // only -1.
  session.send_signal(SIGTERM);
  EXPECT_EQ(session.wait_exit(), (ExitStatus{false, -1, SIGTERM}));
}

TEST(Harness, ConditionsWaitForTheFrameToFinish) {
  const Sandbox sandbox;
  PtySession session(shell(sandbox, R"(printf '\033[?2026hhalf'; read x; printf ' whole\033[?2026l'; read x)"),
                     {5, 20});
  // This waits on the raw output, because mode 2026 is still on and conditions on the screen are
  // held back until the frame closes.
  ASSERT_TRUE(session.wait_for_output("half")) << session.report();
  EXPECT_FALSE(session.wait_for_text("half", 0ms)) << "a frame still being drawn was looked at";
  session.type(ENTER);  // echoed: " whole" lands on the next row
  EXPECT_TRUE(session.wait_for([](const VirtualScreen& s) { return s.row_containing("half") && s.row_containing("whole"); }))
      << session.report();
  session.send_signal(SIGTERM);
  EXPECT_TRUE(session.wait_exit());
}

}  // namespace
}  // namespace e2e

// --print as a shell user meets it: colours on a terminal or when forced, plain text in a pipe.
#include <gtest/gtest.h>

#include <string>

#include "captured_run.h"
#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

// The CR LF ends come out as LF, and the empty line after the last line break is printed too,
// hence the second "\n" at the end of PRINTED.
const std::string SOURCE = "int x;\r\n/* note */\r\n";
const std::string PRINTED = "int x;\n/* note */\n\n";
// #999, the comment colour of print mode, is palette entry 246.
const Color COMMENT_GRAY = Color::indexed(246);

// Drops CSI sequences such as "\x1b[0;38;5;246m". The scan starts two bytes on because "[" itself
// lies in the range '@' to '~' that ends a sequence; the outer ++i then steps over the final "m".
std::string without_escapes(const std::string& out) {
  std::string text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] != '\x1b') {
      text += out[i];
      continue;
    }
    for (i += 2; i < out.size() && !(out[i] >= '@' && out[i] <= '~');) ++i;
  }
  return text;
}

class PrintMode : public ::testing::Test {
 protected:
  // The extra variables are added to the sandbox's fixed environment, which sets neither
  // CLICOLOR_FORCE nor NO_COLOR, so the developer's own settings cannot change the result.
  Command print_command(std::initializer_list<std::string> extra_env = {}) {
    sandbox_.write_file("a.c", SOURCE);
    Command command = sandbox_.plok({"--headless", "--print", "a.c"});
    command.env.insert(command.env.end(), extra_env);
    return command;
  }
  Sandbox sandbox_;
};

TEST_F(PrintMode, PipeGetsThePlainText) {
  const CapturedRun run = run_captured(print_command());
  EXPECT_EQ(run.status, exited_with(0));
  EXPECT_EQ(run.out, PRINTED);
}

TEST_F(PrintMode, ColoursForcedIntoAPipe) {
  const CapturedRun run = run_captured(print_command({"CLICOLOR_FORCE=1"}));
  EXPECT_EQ(run.status, exited_with(0));
  EXPECT_NE(run.out.find("\x1b[0;38;5;246m/* note */"), std::string::npos) << run.out;
  EXPECT_EQ(without_escapes(run.out), PRINTED);
}

TEST_F(PrintMode, TerminalGetsColoursUnlessNoColorIsSet) {
  PtySession coloured(print_command(), {24, 80});
  ASSERT_EQ(coloured.wait_exit(), exited_with(0)) << coloured.report();
  const auto row = coloured.screen().row_containing("/* note */");
  ASSERT_TRUE(row) << coloured.report();
  EXPECT_EQ(coloured.screen().cell_at(*row, 0).fg, COMMENT_GRAY);
  // Each colour change starts with a reset (0). The comment colour stays on through the last empty
  // line until the closing reset.
  EXPECT_EQ(coloured.output_lines(), "\x1b" "[0;38;5;207mint\x1b[0;38;5;255m x;\n\x1b[0;38;5;246m/* note */\n\n\x1b[0m")
      << "keyword, root and comment colours";

  PtySession plain(print_command({"NO_COLOR=1"}), {24, 80});
  ASSERT_EQ(plain.wait_exit(), exited_with(0)) << plain.report();
  // Even on a terminal, NO_COLOR must give the same text as the pipe; output_lines() has already
  // turned the terminal's CR LF back into LF.
  EXPECT_EQ(plain.output_lines(), PRINTED);
}

TEST_F(PrintMode, EmptyFilePrintsOneEmptyLine) {
  sandbox_.write_file("empty.c", "");
  const CapturedRun run = run_captured(sandbox_.plok({"--headless", "--print", "empty.c"}));
  EXPECT_EQ(run.status, exited_with(0));
  EXPECT_EQ(run.out, "\n");
}

}  // namespace
}  // namespace e2e

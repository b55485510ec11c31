// Unusual files and terminals at start: each either opens the editor, which then leaves the
// file as it was and the terminal restored, or is refused with a message before the screen starts.
#include <gtest/gtest.h>
#include <termios.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "captured_run.h"
#include "key_codes.h"
#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

using namespace key_codes;

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct OpenCase {
  std::string name;
  std::string file_name;  // may hold bytes that are not UTF-8
  std::string content;
  std::string shown;      // a text the first screen shows
  TermSize size{24, 80};
};

void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }

class OpensAndLeavesUntouched : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpensAndLeavesUntouched, EscapeEndsWithStatusZero) {
  const OpenCase& c = GetParam();
  const Sandbox sandbox;
  const fs::path file = sandbox.write_file(c.file_name, c.content);
  PtySession session(sandbox.plok({c.file_name}), c.size);
  ASSERT_TRUE(session.wait_for_text(c.shown)) << session.report();
  session.type(ESCAPE);
  ASSERT_EQ(session.wait_exit(), exited_with(0)) << session.report();
  EXPECT_EQ(contents(file), c.content);
  EXPECT_FALSE(session.screen().alt_screen());
  EXPECT_TRUE(session.local_flags() & ICANON);
  EXPECT_TRUE(session.local_flags() & ECHO);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpensAndLeavesUntouched,
    ::testing::Values(
        // Control characters show in caret notation, so the file cannot drive the terminal.
        OpenCase{"BinaryWithNulBytes", "a.out", "ELF\0\x01\x02 code\x1b[31m red\n\0tail\n"s,
                 "^@^A^B code^[[31m red"},
        // One invalid byte makes the whole file Latin-1, valid UTF-8 sequences included.
        OpenCase{"InvalidUtf8MixedIn", "mixed.txt", "caf\xc3\xa9 \xff end\n", "caf\xc3\x83\xc2\xa9 \xc3\xbf end"},
        OpenCase{"PathThatIsNotUtf8", "caf\xe9.txt", "plain text\n", "plain text"},
        OpenCase{"LargeTerminal", "large.txt", "line one\nline two\n", "line two", {200, 500}}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

TEST(BadStart, TerminalOfOneCellStillEditsAndShowsTheTextOnceLarger) {
  const Sandbox sandbox;
  const fs::path file = sandbox.write_file("tiny.txt", "hello\n");
  PtySession session(sandbox.plok({"tiny.txt"}), {1, 1});
  ASSERT_TRUE(session.wait_for([](const VirtualScreen& s) { return s.alt_screen(); })) << session.report();
  session.type("abc");
  session.resize({24, 80});
  ASSERT_TRUE(session.wait_for_text("abchello")) << session.report();
  session.type(std::string(SAVE) + ESCAPE);  // save, then leave
  ASSERT_EQ(session.wait_exit(), exited_with(0)) << session.report();
  EXPECT_EQ(contents(file), "abchello\n");
}

// Far longer than a frame may lay out: opening it, going to its end and typing there stay quick.
TEST(BadStart, AHugeSingleLineOpensAndEditsAtItsEnd) {
  const Sandbox sandbox;
  std::string line;
  for (int i = 0; i < 500000; ++i) line += "abc def ";
  const fs::path file = sandbox.write_file("huge.txt", line + "END\n");
  PtySession session(sandbox.plok({"huge.txt"}), {24, 80});
  ASSERT_TRUE(session.wait_for_text("abc def abc def")) << session.report();
  session.type(std::string(END) + "!");  // End, then type
  ASSERT_TRUE(session.wait_for_text("END!")) << session.report();
  session.type(SAVE);
  session.type(ESCAPE);
  ASSERT_EQ(session.wait_exit(), exited_with(0)) << session.report();
  EXPECT_EQ(contents(file), line + "END!\n");
}

TEST(BadStart, WithoutATerminalTheEditorRefusesAndSuggestsPrintMode) {
  const Sandbox sandbox;
  const fs::path file = sandbox.write_file("notes.txt", "keep me\n");
  const CapturedRun run = run_captured(sandbox.plok({"notes.txt"}), "typed into a pipe\n");
  EXPECT_EQ(run.status, exited_with(1));
  EXPECT_EQ(run.out,
            "I need a terminal to run in: standard input and output must be one.\n"
            "To print the file instead, run:\n"
            "\n"
            "    plok notes.txt --print\n"
            "\n");
  EXPECT_EQ(run.err, "");  // in particular no escape sequences
  EXPECT_EQ(contents(file), "keep me\n");
}

TEST(BadStart, DumbTerminalIsRefusedBeforeTheScreenStarts) {
  const Sandbox sandbox;
  sandbox.write_file("notes.txt", "keep me\n");
  Command command = sandbox.plok({"notes.txt"});
  for (auto& entry : command.env) {
    if (entry.starts_with("TERM=")) entry = "TERM=dumb";
  }
  PtySession session(command, {24, 80});
  ASSERT_EQ(session.wait_exit(), exited_with(1)) << session.report();
  EXPECT_EQ(session.output_lines(),
            "This terminal (TERM=dumb) can't show the editor.\n"
            "Run me in a terminal with colours, or print the file:\n"
            "\n"
            "    plok notes.txt --print\n"
            "\n");
  EXPECT_FALSE(session.screen().alt_screen());
}

}  // namespace
}  // namespace e2e

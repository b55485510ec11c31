// Print mode: the file unchanged but for its colours, one line end added, colours only where asked.
#include <gtest/gtest.h>

#include <sstream>

#include "styles/merged_styles.h"
#include "unit/util/temp_dir.h"
#include "util/startup/print_text.h"

namespace plok {
namespace {

// Removes every CSI sequence, leaving the printed characters.
std::string without_escapes(const std::string& out) {
  // Handles only sequences that begin with ESC and "[", so it must not be used on output with
  // other kinds of escapes.
  std::string text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] != '\x1b') {
      text += out[i];
      continue;
    }
    // Steps over ESC and "[", then stops on the final byte, which the loop's own increment passes.
    // In "\x1b[0mx" the index goes from 0 to 2, stops at the "m" at 3, and "x" is the next
    // character kept.
    i += 2;  // ESC [
    while (i < out.size() && !(out[i] >= '@' && out[i] <= '~')) ++i;
  }
  return text;
}

// Gives each test its own directory and the print style, and turns "write a file, then print it"
// into one call.
class PrintText : public ::testing::Test {
 protected:
  std::string print(const std::string& name, const std::string& bytes, bool colour) {
    std::ostringstream out;
    // The file name matters as much as the bytes, because the lexer is chosen from it.
    EXPECT_TRUE(write_highlighted_file(dir_.write(name, bytes), style_, out, colour));
    return out.str();
  }

  TempDir dir_;
  const tui::MergedStyle style_ = get_print_style();
};

TEST_F(PrintText, WritesTheTextWithOneLineEndAdded) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string printed;
  };
  // The added line end comes on top of the one the file may already have: "int x;\n" ends in two,
  // an empty file prints as one. CRLF comes out as LF, and the lone byte e9, which is not valid
  // UTF-8, is read as Latin-1 and written as c3 a9.
  const std::vector<Case> cases{
      {"empty.c", "", "\n"},
      {"a.c", "int x;\n", "int x;\n\n"},
      {"a.c", "int x;", "int x;\n"},
      {"crlf.c", "a;\r\nb;\r\n", "a;\nb;\n\n"},
      {"notes", "plain\twords \n", "plain\twords \n\n"},
      {"latin1.txt", "caf\xe9", "caf\xc3\xa9\n"},
  };
  for (const Case& c : cases) {
    for (const bool colour : {false, true}) {
      const std::string out = print(c.name, c.bytes, colour);
      EXPECT_EQ(without_escapes(out), c.printed) << c.name << " colour " << colour;
      // The stripped comparison would hide stray escapes, so output without colour is searched for
      // the escape byte itself.
      if (!colour) {
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << c.name;
      }
    }
  }
}

TEST_F(PrintText, ColoursTokensAsTheEditorDoes) {
  const std::string out = print("a.c", "int x; /* todo */\n", true);
  // A comment is #999 without italics (palette 246), keywords keep their Monokai colours.
  const std::size_t comment = out.find("/* todo */");
  ASSERT_NE(comment, std::string::npos) << out;
  const std::string before = out.substr(0, comment);
  // The last escape before the comment is the one in force when it is drawn. It begins with a
  // reset, so nothing of the preceding token's style carries over.
  const std::string last_sgr = before.substr(before.rfind('\x1b'));
  EXPECT_EQ(last_sgr, "\x1b[0;38;5;246m") << out;
  EXPECT_NE(out.find("\x1b[0m"), std::string::npos) << "the terminal is reset at the end";
}

// Colour is on, yet the plain lexer yields no styled tokens, so not even a final reset may appear.
TEST_F(PrintText, PlainLexerFileIsPrintedUnchanged) {
  EXPECT_EQ(print("notes", "hello # world\n", true), "hello # world\n\n");
}

TEST_F(PrintText, ControlCharactersReachATerminalOnlyAsCarets) {
  // The bytes hold an escape, a bell and a delete character. The literal is split after \x07
  // because the following "b" would be read as another hex digit.
  const std::string bytes = "a\x1b]0;title\x07" "b\tc\x7f\n";
  for (const std::string name : {"notes", "a.c"}) {
    for (const bool colour : {false, true}) {
      std::ostringstream to_terminal;
      ASSERT_TRUE(write_highlighted_file(dir_.write(name, bytes), style_, to_terminal, colour, true));
      const std::string shown = to_terminal.str();
      // Tab and line feed keep their meaning; the other control characters turn into "^[", "^G"
      // and "^?". The escapes the printer adds for colours are removed before comparing, and the
      // checks below make sure none of the file's own came through.
      EXPECT_EQ(without_escapes(shown), "a^[]0;title^Gb\tc^?\n\n") << name << " colour " << colour;
      EXPECT_EQ(shown.find('\x07'), std::string::npos) << name;
      EXPECT_EQ(shown.find("\x1b]"), std::string::npos) << name;
    }
    // A pipe gets the exact bytes, since another program may need them; only the closing line end
    // is added.
    std::ostringstream to_pipe;
    ASSERT_TRUE(write_highlighted_file(dir_.write(name, bytes), style_, to_pipe, false, false));
    EXPECT_EQ(to_pipe.str(), bytes + "\n") << "unchanged into a pipe: " << name;
  }
}

// A missing file and a directory both return false and must leave the stream empty, even with
// colour on, so no escape may be written before the file is read.
TEST_F(PrintText, NoRegularFileIsReported) {
  std::ostringstream out;
  EXPECT_FALSE(write_highlighted_file(dir_ / "missing.c", style_, out, true));
  EXPECT_FALSE(write_highlighted_file(dir_.path(), style_, out, true));
  EXPECT_EQ(out.str(), "");
}

TEST(UseColour, TerminalNoColorAndForce) {
  struct Case {
    bool terminal;
    const char* no_color;
    const char* force;
    bool colour;
  };
  // A non-empty NO_COLOR wins over everything, as in the last row where both variables are "1".
  // Next, a force value other than "" or "0" turns colour on without a terminal, and otherwise the
  // terminal decides. An empty NO_COLOR counts as unset.
  const std::vector<Case> cases{
      {true, nullptr, nullptr, true},  {false, nullptr, nullptr, false}, {false, nullptr, "1", true},
      {false, nullptr, "0", false},    {false, nullptr, "", false},      {true, "1", nullptr, false},
      {true, "", nullptr, true},       {false, "1", "1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(use_colour_for_output(c.terminal, c.no_color, c.force), c.colour)
        << c.terminal << " NO_COLOR=" << (c.no_color ? c.no_color : "(unset)")
        << " CLICOLOR_FORCE=" << (c.force ? c.force : "(unset)");
  }
}

}  // namespace
}  // namespace plok

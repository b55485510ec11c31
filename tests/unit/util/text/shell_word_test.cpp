/*
 * Checks the quoting of paths for a shell command line and the visible form given to control
 * characters.
 */
#include "util/text/shell_word.h"

#include <gtest/gtest.h>

#include <string>

namespace plok {
namespace {

TEST(ShellWord, QuotesOnlyWhatTheShellWouldReadOtherwise) {
  // A single quote closes the quoted part, adds an escaped quote and reopens it. Control
  // characters become caret pairs, so escape, 0x1b, shows as ^[.
  struct Case {
    std::string path;
    std::string word;
  } const cases[] = {
      {"/srv/www/site-1.0/a_b+c@d:e,f=g%h", "/srv/www/site-1.0/a_b+c@d:e,f=g%h"},
      {"notes/héllo", "notes/héllo"},
      {"", "''"},
      {"~root", "'~root'"},
      {"a b", "'a b'"},
      {"$(reboot)", "'$(reboot)'"},
      {"a;b|c&d", "'a;b|c&d'"},
      {"*.txt", "'*.txt'"},
      {"it's", "'it'\\''s'"},
      {"tab\there", "'tab^Ihere'"},
      {"esc\x1b[2J", "'esc^[[2J'"},
      {"del\x7f", "'del^?'"},
  };
  for (const auto& c : cases) EXPECT_EQ(shell_word(c.path), c.word) << c.path;
}

TEST(ShellWord, ShownTextOnlyReplacesControlCharacters) {
  // Spaces stay and no quotes are added.
  EXPECT_EQ(shown_text("a b\nc\x1b"), "a b^Jc^[");
}

}  // namespace
}  // namespace plok

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/key_checks.h"
#include "decoded_keys.h"

namespace plok {
namespace {

using test_support::decode;

TEST(KeyChecks, TypedCharactersAreOnlyPlainCharacters) {
  struct Case { std::string bytes; bool typed; };
  const Case cases[] = {
      {"a", true}, {"é", true}, {"字", true}, {" ", true}, {"(", true},
      {"\x01", false},       // Ctrl+A
      {"\x1f", false},       // Ctrl+_
      {"\x1b[15~", false},   // F5
      {"\x1b[1;5D", false},  // Ctrl+Left
      {"\r", false}, {"\t", false}, {"\x7f", false},
  };
  for (const auto& c : cases) {
    const auto presses = decode(c.bytes);
    ASSERT_EQ(presses.size(), 1u) << c.bytes;
    EXPECT_EQ(is_valid_char(presses[0]), c.typed) << c.bytes;
  }
}

TEST(KeyChecks, ControlSevenIsTheSingleByte0x1F) {
  EXPECT_TRUE(check_control_7(decode("\x1f").at(0)));
  EXPECT_FALSE(check_control_7(decode("_").at(0)));
  EXPECT_FALSE(check_control_7(decode("\x0b").at(0)));  // Ctrl+K
  // The same key reported with other data does not count.
  EXPECT_FALSE(check_control_7(tui::KeyPress{tui::Key(U'_', tui::Ctrl), "\x1b[95;5u", {}}));
}

// What the Escape binding sees: the Escape first, the rest still queued behind it.
std::vector<tui::KeyPress> queued_behind_escape(const std::string& bytes) {
  auto presses = decode(bytes);
  EXPECT_FALSE(presses.empty());
  EXPECT_EQ(presses.front().key, tui::Key(tui::KeyCode::Escape)) << bytes;
  presses.erase(presses.begin());
  return presses;
}

TEST(KeyChecks, ControlSlashSequencesBehindEscape) {
  struct Case { std::string bytes; bool comment; };
  const Case cases[] = {
      {"\x1b[1;5o", true},
      {"\x1bO5o", true},
      {"\x1b[1;5ox", false},  // one press too many
      {"\x1b[1;5", false},    // cut short
      {"\x1bO5p", false},
      {"\x1bx", false},
      {"\x1b", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check_control_slash(queued_behind_escape(c.bytes)), c.comment) << c.bytes.substr(1);
  }
}

}  // namespace
}  // namespace plok

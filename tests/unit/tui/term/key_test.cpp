/*
 * Checks how a key is written as text and when a press counts as typed text, with one table of
 * cases for each.
 */
#include "tui/term/key.h"

#include <gtest/gtest.h>

namespace tui {
namespace {

// Modifiers read Ctrl, Alt, Shift whatever the key, and a letter turns upper case with Ctrl: s
// becomes Ctrl+S, while a plain a stays a.
TEST(KeyName, NamesKeysWithModifiersInFixedOrder) {
  const std::pair<Key, std::string> cases[] = {
      {Key(U'a'), "a"},
      {Key(U's', Ctrl), "Ctrl+S"},
      {Key(KeyCode::Tab, Shift), "Shift+Tab"},
      {Key(KeyCode::F7), "F7"},
      {Key(KeyCode::F12), "F12"},
      {Key(KeyCode::PageDown, Ctrl | Shift), "Ctrl+Shift+PageDown"},
      {Key(KeyCode::Left, Ctrl | Alt | Shift), "Ctrl+Alt+Shift+Left"},
      {Key(U' ', Ctrl), "Ctrl+Space"},
      {Key(U'_', Ctrl), "Ctrl+_"},
      {Key(U'['), "["},
      {Key(U'é'), "é"},
      {Key(KeyCode::BracketedPaste), "BracketedPaste"},
  };
  for (const auto& [key, name] : cases) EXPECT_EQ(key_name(key), name);
}

TEST(KeyPress, TypedCharacterNeedsPlainPrintableKeyWhoseDataIsItself) {
  struct Case {
    KeyPress press;
    bool typed;
  };
  // Matching data is not enough: 0x85 carries its own UTF-8 bytes but is a control character. The
  // 0xFFFD press stands for a bad byte, so its data differs from the key.
  const Case cases[] = {
      {{Key(U'x'), "x", {}}, true},
      {{Key(U'€'), "\xE2\x82\xAC", {}}, true},
      {{Key(U' '), " ", {}}, true},
      {{Key(U'x', Alt), "x", {}}, false},
      {{Key(U'_', Ctrl), "\x1f", {}}, false},
      {{Key(U'x'), "y", {}}, false},
      {{Key(KeyCode::Enter), "\r", {}}, false},
      {{Key(char32_t{0x7F}), "\x7f", {}}, false},
      {{Key(char32_t{0x85}), "\xC2\x85", {}}, false},
      {{Key(char32_t{0xFFFD}), "\xff", {}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.press.is_typed_character(), c.typed) << c.press.data;
}

}  // namespace
}  // namespace tui

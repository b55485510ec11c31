#pragma once
// Key presses as data: a code (a Unicode character or a named key) plus modifiers,
// and the raw data the terminal sent for it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tui {

enum Modifier : std::uint8_t { NoMod = 0, Shift = 1, Alt = 2, Ctrl = 4 };

// Named keys live above the Unicode range so a code is either a character or one of these.
enum class KeyCode : char32_t {
  Escape = 0x110000, Enter, Tab, Backspace, Delete, Insert,
  Home, End, PageUp, PageDown, Up, Down, Left, Right,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  BracketedPaste,  // data holds the whole pasted text
  Mouse,           // KeyPress::mouse is set
  Any,             // only for binding tables: the catch-all
};

struct Key {
  char32_t code = 0;
  std::uint8_t mods = NoMod;

  constexpr Key() = default;
  constexpr Key(char32_t c, std::uint8_t m = NoMod) : code(c), mods(m) {}
  constexpr Key(KeyCode k, std::uint8_t m = NoMod) : code(static_cast<char32_t>(k)), mods(m) {}

  bool is_named() const { return code >= 0x110000; }
  bool operator==(const Key&) const = default;
};

// Human name, e.g. "Ctrl+S", "Shift+Tab", "F7", "a"; for tests and debugging.
std::string key_name(const Key& key);

enum class MouseEventType : std::uint8_t { Down, Up, Drag, Move, ScrollUp, ScrollDown };
enum class MouseButton : std::uint8_t { None, Left, Middle, Right };

struct MouseEvent {
  MouseEventType type = MouseEventType::Down;
  MouseButton button = MouseButton::None;
  int x = 0;  // screen column, 0-based
  int y = 0;  // screen row, 0-based
  std::uint8_t mods = NoMod;
};

struct KeyPress {
  Key key;
  std::string data;  // the bytes as received (the pasted text for BracketedPaste)
  std::optional<MouseEvent> mouse;

  // An ordinary typed character: no modifiers and the data is the character itself.
  bool is_typed_character() const;
};

}  // namespace tui

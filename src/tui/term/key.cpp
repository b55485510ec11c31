/*
 * Builds readable key names and tells ordinary typed text from other presses. key_name writes the
 * modifiers in a fixed order and takes the rest from base_name.
 */
#include "tui/term/key.h"

#include <array>

#include "base/utf8.h"

namespace tui {
namespace {

// Indexed by distance from KeyCode::Escape, so the order must match the enum from Escape (0) to
// F12 (25).
constexpr std::array<const char*, 26> NAMED_KEYS = {
    "Escape", "Enter", "Tab",    "Backspace", "Delete", "Insert", "Home",
    "End",    "PageUp", "PageDown", "Up",     "Down",   "Left",   "Right",
    "F1",     "F2",    "F3",     "F4",        "F5",     "F6",     "F7",
    "F8",     "F9",    "F10",    "F11",       "F12"};

std::string base_name(const Key& key) {
  const auto first = static_cast<char32_t>(KeyCode::Escape);
  if (key.code == static_cast<char32_t>(KeyCode::BracketedPaste)) return "BracketedPaste";
  if (key.code == static_cast<char32_t>(KeyCode::Mouse)) return "Mouse";
  if (key.code == static_cast<char32_t>(KeyCode::Any)) return "Any";
  if (key.code >= first && key.code - first < NAMED_KEYS.size()) return NAMED_KEYS[key.code - first];
  if (key.mods != NoMod && key.code == U' ') return "Space";
  // Letters are stored in lower case, so Ctrl with 's' is shown as "Ctrl+S".
  if (key.mods & Ctrl && key.code >= U'a' && key.code <= U'z') {
    return std::string(1, static_cast<char>(key.code - U'a' + 'A'));
  }
  return base::to_utf8(key.code);
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

std::string key_name(const Key& key) {
  std::string name;
  if (key.mods & Ctrl) name += "Ctrl+";
  if (key.mods & Alt) name += "Alt+";
  if (key.mods & Shift) name += "Shift+";
  return name + base_name(key);
}

// Comparing data rejects the U+FFFD that stands in for a bad byte: there data holds the raw byte,
// not the three bytes of U+FFFD.
bool KeyPress::is_typed_character() const {
  return key.mods == NoMod && !key.is_named() && !is_control(key.code) &&
         data == base::to_utf8(key.code);
}

}  // namespace tui

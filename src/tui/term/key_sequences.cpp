/*
 * Decodes the first key press, mouse event or paste opening at the start of a byte buffer.
 * decode_input picks a path by the first byte: escape sequences, single control bytes or UTF-8
 * characters. Escape sequences split further into CSI and SS3 forms, with mouse reports branching
 * off CSI. No state is kept between calls, so after an incomplete result the same bytes must be
 * passed again with more behind them. An unrecognised sequence falls back to lone_escape, which
 * consumes one byte and so guarantees progress.
 */
#include "tui/term/key_sequences.h"

#include <array>
#include <optional>
#include <string>

#include "base/utf8.h"

namespace tui {
namespace {

constexpr char ESC = '\x1b';
constexpr std::size_t MAX_SEQUENCE_LENGTH = 32;  // longer is garbage, not a key

KeyPress press(Key key, std::string_view data) { return KeyPress{key, std::string(data), std::nullopt}; }

// The press keeps just the consumed bytes as its data, not whatever follows them in the buffer.
DecodedInput done(std::string_view bytes, std::size_t length, Key key) {
  return {true, length, {press(key, bytes.substr(0, length))}, false};
}

// The defaults of DecodedInput mean incomplete: complete is false, length is 0 and there are no
// presses.
DecodedInput incomplete() { return {}; }

DecodedInput lone_escape(std::string_view bytes) { return done(bytes, 1, Key(KeyCode::Escape)); }

// A prefix such as ESC [ may still grow into a key, so it waits; once final is set nothing can
// follow and the Escape is reported by itself.
DecodedInput wait_or_escape(std::string_view bytes, bool final) {
  return final ? lone_escape(bytes) : incomplete();
}

// C0 controls and DEL, one byte each.
Key control_key(unsigned char b) {
  switch (b) {
    case 0x00: return Key(U' ', Ctrl);
    case 0x08: return Key(KeyCode::Backspace);
    case 0x09: return Key(KeyCode::Tab);
    case 0x0D: return Key(KeyCode::Enter);
    case 0x1C: return Key(U'\\', Ctrl);
    case 0x1D: return Key(U']', Ctrl);
    case 0x1E: return Key(U'^', Ctrl);
    case 0x1F: return Key(U'_', Ctrl);
    case 0x7F: return Key(KeyCode::Backspace);
    // 0x01 to 0x1A become Ctrl+A to Ctrl+Z: 0x03 gives 'a' + 3 - 1 = 'c'. Tab, Enter and Backspace
    // share their bytes with Ctrl+I, Ctrl+M and Ctrl+H and were taken above; 0x1B does not get
    // here because decode_input tests for ESC first.
    default: return Key(static_cast<char32_t>(U'a' + b - 1), Ctrl);
  }
}

// The xterm modifier parameter: 1 + a bit set of Shift 1, Alt 2, Ctrl 4, Meta 8 (taken as Alt).
std::uint8_t modifier_bits(int parameter) {
  if (parameter <= 1) return NoMod;
  const int bits = parameter - 1;
  // The low three bits equal the Modifier values and are copied as they are. Parameter 6 gives
  // bits 5, Shift and Ctrl; parameter 9 gives bits 8, which becomes Alt.
  return static_cast<std::uint8_t>((bits & 7) | ((bits & 8) ? Alt : 0));
}

// Numeric parameters separated by ';'; empty ones are 0. Nothing for any other character.
std::optional<std::vector<int>> parse_numbers(std::string_view text) {
  // Starting with one 0 means the result has at least one element, so callers may use n[0] and
  // back() even for empty text. ";5" gives {0, 5}.
  std::vector<int> numbers{0};
  for (const char c : text) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      // Checked before multiplying, so a value stays at or below 1000009 and int cannot overflow
      // on a long run of digits.
      if (numbers.back() > 100000) return std::nullopt;
      numbers.back() = numbers.back() * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

// Final letters shared by CSI and SS3 sequences; the modifiers are worked out by the callers.
std::optional<KeyCode> letter_key(char final) {
  switch (final) {
    case 'A': return KeyCode::Up;
    case 'B': return KeyCode::Down;
    case 'C': return KeyCode::Right;
    case 'D': return KeyCode::Left;
    case 'H': return KeyCode::Home;
    case 'F': return KeyCode::End;
    case 'P': return KeyCode::F1;
    case 'Q': return KeyCode::F2;
    case 'R': return KeyCode::F3;
    case 'S': return KeyCode::F4;
    default: return std::nullopt;
  }
}

// rxvt sends Shift+arrow as CSI a..d and Ctrl+arrow as SS3 a..d.
std::optional<KeyCode> rxvt_arrow(char final) {
  if (final < 'a' || final > 'd') return std::nullopt;
  return letter_key(static_cast<char>(final - 'a' + 'A'));
}

std::optional<KeyCode> tilde_key(int number) {
  switch (number) {
    case 1: case 7: return KeyCode::Home;
    case 2: return KeyCode::Insert;
    case 3: return KeyCode::Delete;
    case 4: case 8: return KeyCode::End;
    case 5: return KeyCode::PageUp;
    case 6: return KeyCode::PageDown;
    case 11: return KeyCode::F1;
    case 12: return KeyCode::F2;
    case 13: return KeyCode::F3;
    case 14: return KeyCode::F4;
    case 15: return KeyCode::F5;
    case 17: return KeyCode::F6;
    case 18: return KeyCode::F7;
    case 19: return KeyCode::F8;
    case 20: return KeyCode::F9;
    case 21: return KeyCode::F10;
    case 23: return KeyCode::F11;
    case 24: return KeyCode::F12;
    default: return std::nullopt;
  }
}

MouseButton mouse_button(int bits) {
  switch (bits & 3) {
    case 0: return MouseButton::Left;
    case 1: return MouseButton::Middle;
    case 2: return MouseButton::Right;
    default: return MouseButton::None;
  }
}

// Column and row arrive 1-based and leave 0-based, with 0 held at 0. The low two bits of code
// select the button and the higher bits are flags.
MouseEvent mouse_event(int code, int column, int row, bool released) {
  MouseEvent event;
  event.x = column > 0 ? column - 1 : 0;
  event.y = row > 0 ? row - 1 : 0;
  // The bit order differs from the keyboard parameter: here Shift is 4, Alt 8 and Ctrl 16, so code
  // 20 is the left button with Shift and Ctrl.
  event.mods = static_cast<std::uint8_t>(((code & 4) ? Shift : 0) | ((code & 8) ? Alt : 0) |
                                         ((code & 16) ? Ctrl : 0));
  event.button = mouse_button(code);
  if (code & 64) {
    // Wheel; horizontal wheel codes (66, 67) have no event of their own and count as a move.
    event.button = MouseButton::None;
    event.type = (code & 3) == 0 ? MouseEventType::ScrollUp
                 : (code & 3) == 1 ? MouseEventType::ScrollDown
                                   : MouseEventType::Move;
  } else if (released) {
    event.type = MouseEventType::Up;
  } else if (code & 32) {
    // The 32 bit marks motion: 32 is a drag with the left button, 35 has no button and is a move.
    event.type = event.button == MouseButton::None ? MouseEventType::Move : MouseEventType::Drag;
  } else {
    event.type = event.button == MouseButton::None ? MouseEventType::Up : MouseEventType::Down;
  }
  return event;
}

DecodedInput mouse_press(std::string_view raw, const MouseEvent& event) {
  KeyPress p = press(Key(KeyCode::Mouse), raw);
  p.mouse = event;
  return {true, raw.size(), {std::move(p)}, false};
}

// CSI < code ; column ; row M|m
DecodedInput decode_sgr_mouse(std::string_view bytes, std::size_t final_at) {
  const char final = bytes[final_at];
  if (final != 'M' && final != 'm') return lone_escape(bytes);
  // Skips ESC [ < and stops before the final letter. ESC [ < 0 ; 10 ; 5 M is the left button going
  // down at x 9, y 4.
  const auto numbers = parse_numbers(bytes.substr(3, final_at - 3));
  if (!numbers || numbers->size() != 3) return lone_escape(bytes);
  const auto& n = *numbers;
  return mouse_press(bytes.substr(0, final_at + 1), mouse_event(n[0], n[1], n[2], final == 'm'));
}

// CSI M followed by three bytes, each value + 32 (the mode before SGR reporting).
DecodedInput decode_x10_mouse(std::string_view bytes, bool final) {
  if (bytes.size() < 6) return wait_or_escape(bytes, final);
  std::array<int, 3> values{};
  for (std::size_t i = 0; i < 3; ++i) {
    // Read as unsigned, since coordinates above 95 use bytes from 0x80 up, which would be negative
    // in a signed char.
    values[i] = static_cast<unsigned char>(bytes[3 + i]) - 32;
    if (values[i] < 0) return lone_escape(bytes);
  }
  const bool released = (values[0] & 3) == 3 && !(values[0] & 64);
  return mouse_press(bytes.substr(0, 6), mouse_event(values[0], values[1], values[2], released));
}

// final_at is the index of the final byte; the parameters lie between it and ESC [. Private
// markers or intermediate bytes in there make parse_numbers fail, which ends in a lone Escape.
DecodedInput decode_csi_key(std::string_view bytes, std::size_t final_at) {
  const char final = bytes[final_at];
  const std::string_view params = bytes.substr(2, final_at - 2);
  const auto numbers = parse_numbers(params);
  if (!numbers) return lone_escape(bytes);
  const auto& n = *numbers;
  const std::size_t length = final_at + 1;

  if (final == '~' || final == '^' || final == '$' || final == '@') {
    // The paste opening yields no press, just the flag. It is tested before tilde_key, which has
    // no entry for 200.
    if (final == '~' && params == "200") return {true, length, {}, true};
    const auto code = tilde_key(n[0]);
    // Only '~' may carry a second number, the modifier: ESC [ 3 ; 5 ~ is Ctrl+Delete. For '^', '$'
    // and '@' the final byte itself states the modifiers.
    if (!code || n.size() > 2 || (final != '~' && n.size() > 1)) return lone_escape(bytes);
    const std::uint8_t mods = final == '^'   ? Ctrl
                              : final == '$' ? Shift
                              : final == '@' ? (Ctrl | Shift)
                                             : modifier_bits(n.size() > 1 ? n[1] : 1);
    return done(bytes, length, Key(*code, mods));
  }
  if (params.empty()) {
    if (final == 'Z') return done(bytes, length, Key(KeyCode::Tab, Shift));
    if (const auto code = rxvt_arrow(final)) return done(bytes, length, Key(*code, Shift));
  }
  // Letter keys allow an absent, 0 or 1 first number and an optional modifier: ESC [ A is Up, ESC
  // [ 1 ; 5 A is Ctrl+Up.
  const bool plain_params = n.size() <= 2 && (n[0] <= 1);
  if (!plain_params) return lone_escape(bytes);
  const std::uint8_t mods = modifier_bits(n.size() > 1 ? n[1] : 1);
  // Z means a back tab, so Shift is added whatever the modifier parameter says.
  if (final == 'Z') return done(bytes, length, Key(KeyCode::Tab, mods | Shift));
  if (const auto code = letter_key(final)) return done(bytes, length, Key(*code, mods));
  return lone_escape(bytes);
}

DecodedInput decode_csi(std::string_view bytes, bool final) {
  if (bytes.size() < 3) return wait_or_escape(bytes, final);
  if (bytes[2] == '[') {  // linux console F1..F5
    if (bytes.size() < 4) return wait_or_escape(bytes, final);
    if (bytes[3] >= 'A' && bytes[3] <= 'E') {
      return done(bytes, 4, Key(static_cast<KeyCode>(static_cast<char32_t>(KeyCode::F1) + (bytes[3] - 'A'))));
    }
    return lone_escape(bytes);
  }
  // Must come before the general scan, which would take M as the final byte and leave the three
  // coordinate bytes behind as typed text.
  if (bytes[2] == 'M') return decode_x10_mouse(bytes, final);

  // Parameter bytes, then intermediate bytes, then one final byte.
  std::size_t i = 2;
  while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
  // rxvt ends Shift+key sequences with '$', which is otherwise an intermediate byte.
  if (i < bytes.size() && bytes[i] == '$' && i > 2) return decode_csi_key(bytes, i);
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
  // Tested before the wait below, so an endless run of parameter bytes cannot hold up input: at 32
  // bytes it is given up as Escape.
  if (i >= MAX_SEQUENCE_LENGTH) return lone_escape(bytes);
  if (i == bytes.size()) return wait_or_escape(bytes, final);
  if (bytes[i] < 0x40 || bytes[i] > 0x7E) return lone_escape(bytes);
  // '<' lies within the parameter range, so the scan has already passed over it and i is at the
  // final byte.
  if (bytes[2] == '<') return decode_sgr_mouse(bytes, i);
  return decode_csi_key(bytes, i);
}

// SS3, optionally with a modifier number: ESC O [digits] final
DecodedInput decode_ss3(std::string_view bytes, bool final) {
  std::size_t i = 2;
  while (i < bytes.size() && i < MAX_SEQUENCE_LENGTH &&
         ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) {
    ++i;
  }
  if (i == bytes.size()) return wait_or_escape(bytes, final);
  const auto numbers = parse_numbers(bytes.substr(2, i - 2));
  if (!numbers) return lone_escape(bytes);
  // The last number is the modifier, so "5P" and "1;5P" both give Ctrl+F1; without digits it is 0,
  // meaning none.
  const std::uint8_t mods = modifier_bits(numbers->back());
  if (const auto code = letter_key(bytes[i])) return done(bytes, i + 1, Key(*code, mods));
  // The lower-case arrows count only directly after ESC O, hence the i == 2 test and the fixed
  // length of 3.
  if (const auto code = rxvt_arrow(bytes[i]); code && i == 2) return done(bytes, 3, Key(*code, Ctrl));
  return lone_escape(bytes);
}

DecodedInput decode_escape(std::string_view bytes, bool final) {
  if (bytes.size() < 2) return wait_or_escape(bytes, final);
  if (bytes[1] == '[') return decode_csi(bytes, final);
  if (bytes[1] == 'O') return decode_ss3(bytes, final);
  // Escape followed by anything else (Alt+key in most terminals) stays Escape plus that key.
  return lone_escape(bytes);
}

// A character cut short waits for its remaining bytes unless final is set; then it is handled like
// invalid UTF-8.
DecodedInput decode_character(std::string_view bytes, bool final) {
  const base::Utf8Step step = base::decode_utf8(bytes);
  switch (step.kind) {
    case base::Utf8Step::Kind::Ok:
      return done(bytes, step.length, Key(step.code));
    case base::Utf8Step::Kind::Incomplete:
      if (!final) return incomplete();
      [[fallthrough]];
    case base::Utf8Step::Kind::Invalid:
      break;
  }
  // One byte is consumed, so decoding resumes at the very next byte and a valid character there is
  // not lost.
  return done(bytes, 1, Key(char32_t{0xFFFD}));  // data keeps the offending byte
}

}  // namespace

DecodedInput decode_input(std::string_view bytes, bool final) {
  // Reads the first byte without a size check, so bytes must not be empty. Unsigned, or bytes from
  // 0x80 up would compare below 0x20 and pass for controls.
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first == ESC) return decode_escape(bytes, final);
  if (first < 0x20 || first == 0x7F) return done(bytes, 1, control_key(first));
  return decode_character(bytes, final);
}

}  // namespace tui

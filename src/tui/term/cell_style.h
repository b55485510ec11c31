#pragma once
// The resolved look of one screen cell, in terms the terminal understands.
#include <cstdint>

namespace tui {

struct CellStyle {
  std::int16_t fg = -1;  // palette index 0..255, -1 = terminal default
  std::int16_t bg = -1;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
  bool hidden = false;
  bool strike = false;
  std::uint8_t unused = 0;  // every byte defined: screens compare rows of cells as bytes
  bool operator==(const CellStyle&) const = default;
};

}  // namespace tui

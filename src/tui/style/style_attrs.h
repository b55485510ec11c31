#pragma once
// One style string split into its items: inline attributes, class lists and "noinherit".
// Every attribute is optional so that applying one set over another changes only what it sets.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tui/term/cell_style.h"

namespace tui {

struct StyleAttrs {
  std::optional<std::int16_t> fg;  // palette index 0..255, -1 = terminal default
  std::optional<std::int16_t> bg;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<bool> blink;
  std::optional<bool> reverse;
  std::optional<bool> hidden;
  std::optional<bool> strike;

  // Takes over every attribute that `over` sets; keeps the others.
  void apply(const StyleAttrs& over);
  // Unset attributes fall back to the terminal's defaults.
  CellStyle to_cell_style() const;
  bool operator==(const StyleAttrs&) const = default;
};

// "class:a,b" names the classes a and b, in that order.
struct ClassItem {
  std::vector<std::string> names;
  bool operator==(const ClassItem&) const = default;
};

// Drops whatever was inherited so far: what follows starts from the terminal's defaults.
struct NoInheritItem {
  bool operator==(const NoInheritItem&) const = default;
};

using StyleItem = std::variant<StyleAttrs, ClassItem, NoInheritItem>;

// Splits a style string at blanks. Neighbouring inline items are combined into one StyleAttrs;
// class names are lower-cased; unknown or malformed items are ignored.
std::vector<StyleItem> parse_style_string(std::string_view style_string);

// A colour item: "#rgb" or "#rrggbb" (to the nearest palette entry 16..255), a named ANSI colour
// such as "ansired" (0..15) or "default" (-1); nullopt if it is none of these.
std::optional<std::int16_t> parse_colour(std::string_view text);

}  // namespace tui

/*
 * Parses style strings into items and holds the operations on attribute sets. parse_style_string
 * cuts the string into words and sorts them into class lists, "noinherit" and inline items, which
 * apply_inline_item turns into flags or, through parse_colour, into palette indexes. The order of
 * the items is kept, because whoever resolves them lets later ones override earlier ones. An
 * attribute that is set to false or -1 differs from one that is not set: it overrides an inherited
 * value.
 */
#include "tui/style/style_attrs.h"

#include <array>
#include <cctype>

#include "tui/term/palette.h"

namespace tui {

namespace {

struct NamedColour {
  std::string_view name;
  std::int16_t index;
};

// The first 16 palette entries follow the user's terminal theme, so names map to them directly.
constexpr std::array<NamedColour, 20> NAMED_COLOURS{{
    {"default", -1},         {"ansidefault", -1},      {"ansiblack", 0},
    {"ansired", 1},          {"ansigreen", 2},         {"ansiyellow", 3},
    {"ansiblue", 4},         {"ansimagenta", 5},       {"ansicyan", 6},
    {"ansigray", 7},         {"ansibrightblack", 8},   {"ansibrightred", 9},
    {"ansibrightgreen", 10}, {"ansibrightyellow", 11}, {"ansibrightblue", 12},
    {"ansibrightmagenta", 13}, {"ansibrightcyan", 14}, {"ansiwhite", 15},
    {"ansigrey", 7},         {"ansibrightwhite", 15},
}};

std::string lower(std::string_view text) {
  std::string result(text);
  // The cast is needed because tolower is undefined for negative values, which bytes above 0x7F
  // would be where char is signed.
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

// Points into attrs, so the caller can set the flag either way; null if the name is no flag. Names
// must match exactly, in lower case.
std::optional<bool>* flag_named(StyleAttrs& attrs, std::string_view name) {
  if (name == "bold") return &attrs.bold;
  if (name == "italic") return &attrs.italic;
  if (name == "underline") return &attrs.underline;
  if (name == "blink") return &attrs.blink;
  if (name == "reverse") return &attrs.reverse;
  if (name == "hidden") return &attrs.hidden;
  if (name == "strike") return &attrs.strike;
  return nullptr;
}

// Applies one inline item to attrs; false if the item means nothing.
bool apply_inline_item(StyleAttrs& attrs, std::string_view item) {
  if (auto* flag = flag_named(attrs, item)) {
    *flag = true;
    return true;
  }
  // "nobold" stores false, which switches off an inherited bold. A word that merely begins with
  // "no" falls through and is tried as a colour.
  if (item.starts_with("no")) {
    if (auto* flag = flag_named(attrs, item.substr(2))) {
      *flag = false;
      return true;
    }
  }
  // A colour without a prefix is the foreground: "ansired" and "fg:ansired" mean the same.
  std::optional<std::int16_t>* target = &attrs.fg;
  if (item.starts_with("bg:")) {
    target = &attrs.bg;
    item.remove_prefix(3);
  } else if (item.starts_with("fg:")) {
    item.remove_prefix(3);
  }
  const auto colour = parse_colour(item);
  if (!colour) return false;
  *target = colour;
  return true;
}

ClassItem parse_class_list(std::string_view list) {
  ClassItem item;
  while (!list.empty()) {
    const auto comma = list.find(',');
    const auto name = list.substr(0, comma);
    // Empty names are dropped, so "a,,B" gives a and b, and an empty list gives an item without
    // names, which parse_style_string leaves out.
    if (!name.empty()) item.names.push_back(lower(name));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return item;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// The tests ask whether a value is present, not what it is, so false and -1 are taken over as
// well.
void StyleAttrs::apply(const StyleAttrs& over) {
  if (over.fg) fg = over.fg;
  if (over.bg) bg = over.bg;
  if (over.bold) bold = over.bold;
  if (over.italic) italic = over.italic;
  if (over.underline) underline = over.underline;
  if (over.blink) blink = over.blink;
  if (over.reverse) reverse = over.reverse;
  if (over.hidden) hidden = over.hidden;
  if (over.strike) strike = over.strike;
}

CellStyle StyleAttrs::to_cell_style() const {
  return CellStyle{
      .fg = fg.value_or(-1),
      .bg = bg.value_or(-1),
      .bold = bold.value_or(false),
      .italic = italic.value_or(false),
      .underline = underline.value_or(false),
      .blink = blink.value_or(false),
      .reverse = reverse.value_or(false),
      .hidden = hidden.value_or(false),
      .strike = strike.value_or(false),
  };
}

std::optional<std::int16_t> parse_colour(std::string_view text) {
  if (text.starts_with('#')) {
    // Text that starts with "#" is never looked up as a name.
    const auto rgb = parse_hex_color(text);
    if (!rgb) return std::nullopt;
    return static_cast<std::int16_t>(nearest_palette_index((*rgb)[0], (*rgb)[1], (*rgb)[2]));
  }
  const std::string name = lower(text);
  for (const auto& named : NAMED_COLOURS) {
    if (named.name == name) return named.index;
  }
  return std::nullopt;
}

std::vector<StyleItem> parse_style_string(std::string_view style_string) {
  std::vector<StyleItem> items;
  std::size_t pos = 0;
  while (pos < style_string.size()) {
    while (pos < style_string.size() && is_blank(style_string[pos])) ++pos;
    std::size_t end = pos;
    while (end < style_string.size() && !is_blank(style_string[end])) ++end;
    const auto word = style_string.substr(pos, end - pos);
    pos = end;
    if (word.empty()) continue;

    if (word.starts_with("class:")) {
      auto classes = parse_class_list(word.substr(6));
      if (!classes.names.empty()) items.emplace_back(std::move(classes));
    } else if (word == "noinherit") {
      items.emplace_back(NoInheritItem{});
    } else {
      // "bold #ff0000 class:a italic" gives three items: bold with the colour, the class, then
      // italic. Italic must not join the first set, or the class could override it. Ignored words
      // add no item, so they do not separate their neighbours.
      StyleAttrs* open = items.empty() ? nullptr : std::get_if<StyleAttrs>(&items.back());
      StyleAttrs attrs;
      // Parsed into a fresh set first, so that a meaningless word leaves no empty item behind.
      if (!apply_inline_item(attrs, word)) continue;
      if (open) {
        open->apply(attrs);
      } else {
        items.emplace_back(attrs);
      }
    }
  }
  return items;
}

}  // namespace tui

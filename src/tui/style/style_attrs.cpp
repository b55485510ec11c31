#include "tui/style/style_attrs.h"

#include <array>
#include <cctype>
#include <climits>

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

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Levels of the 6x6x6 colour cube (entries 16..231) and the grey ramp (232..255).
constexpr std::array<int, 6> CUBE_LEVELS{0, 95, 135, 175, 215, 255};

int squared_distance(int r1, int g1, int b1, int r2, int g2, int b2) {
  return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

int nearest_cube_level(int value) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(CUBE_LEVELS[i] - value) < std::abs(CUBE_LEVELS[best] - value)) best = i;
  }
  return best;
}

std::int16_t nearest_palette_entry(int r, int g, int b) {
  const int ri = nearest_cube_level(r), gi = nearest_cube_level(g), bi = nearest_cube_level(b);
  int best_index = 16 + 36 * ri + 6 * gi + bi;
  int best_distance =
      squared_distance(r, g, b, CUBE_LEVELS[ri], CUBE_LEVELS[gi], CUBE_LEVELS[bi]);
  for (int i = 0; i < 24; ++i) {
    const int level = 8 + 10 * i;
    const int distance = squared_distance(r, g, b, level, level, level);
    if (distance < best_distance) {
      best_distance = distance;
      best_index = 232 + i;
    }
  }
  return static_cast<std::int16_t>(best_index);
}

std::optional<std::int16_t> parse_hex_colour(std::string_view hex) {
  if (hex.size() != 3 && hex.size() != 6) return std::nullopt;
  std::array<int, 3> rgb{};
  const std::size_t width = hex.size() / 3;
  for (std::size_t channel = 0; channel < 3; ++channel) {
    int value = 0;
    for (std::size_t k = 0; k < width; ++k) {
      const int digit = hex_digit(hex[channel * width + k]);
      if (digit < 0) return std::nullopt;
      value = value * 16 + digit;
    }
    rgb[channel] = width == 1 ? value * 17 : value;  // "#f80" means "#ff8800"
  }
  return nearest_palette_entry(rgb[0], rgb[1], rgb[2]);
}

std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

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
  if (item.starts_with("no")) {
    if (auto* flag = flag_named(attrs, item.substr(2))) {
      *flag = false;
      return true;
    }
  }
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
    if (!name.empty()) item.names.push_back(lower(name));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return item;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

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
  if (text.starts_with('#')) return parse_hex_colour(text.substr(1));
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
      StyleAttrs* open = items.empty() ? nullptr : std::get_if<StyleAttrs>(&items.back());
      StyleAttrs attrs;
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

/*
 * Scans the markup once from left to right, keeping a stack of open tag names and turning the rest
 * into styled characters. At a "<" or "&" parse_markup tries read_tag or read_entity; if the
 * result is unusable, append_code_point takes one code point as plain text and the scan goes on
 * behind it, so bad markup is shown rather than reported. After each change to the stack, style_of
 * rebuilds the style string, and FragmentBuilder groups the characters that follow.
 */
#include "tui/style/markup.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include <utf8proc.h>

namespace tui {

namespace {

bool is_tag_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

struct Tag {
  std::string_view name;
  bool closing = false;
  std::size_t length = 0;  // bytes of the whole tag, "<" to ">"
};

// A tag at the start of text: "<name>" or "</name>".
std::optional<Tag> read_tag(std::string_view text) {
  Tag tag;
  std::size_t pos = 1;
  if (pos < text.size() && text[pos] == '/') {
    tag.closing = true;
    ++pos;
  }
  const std::size_t start = pos;
  while (pos < text.size() && is_tag_name_char(text[pos])) ++pos;
  // Rejects an empty name ("<>"), a tag cut off by the end of the text and one with other
  // characters before ">", such as "<a b>".
  if (pos == start || pos >= text.size() || text[pos] != '>') return std::nullopt;
  tag.name = text.substr(start, pos - start);
  tag.length = pos + 1;
  return tag;
}

// Surrogates (D800 to DFFF) are not characters of their own, so "&#xD800;" stays literal text.
bool is_valid_code_point(std::uint32_t c) {
  return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

struct Entity {
  char32_t character = 0;
  std::size_t length = 0;
};

// An entity at the start of text, "&" to ";".
std::optional<Entity> read_entity(std::string_view text) {
  const auto semicolon = text.find(';');
  // The longest code points, "&#x10FFFF;" and "&#1114111;", have their ";" at index 9, so the
  // limit of 10 leaves room for one leading zero. A ";" further on belongs to ordinary text.
  if (semicolon == std::string_view::npos || semicolon > 10) return std::nullopt;
  const auto name = text.substr(1, semicolon - 1);
  const std::size_t length = semicolon + 1;
  if (name == "lt") return Entity{U'<', length};
  if (name == "gt") return Entity{U'>', length};
  if (name == "amp") return Entity{U'&', length};
  if (name == "quot") return Entity{U'"', length};
  if (name == "apos") return Entity{U'\'', length};
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const auto digits = name.substr(hex ? 2 : 1);
  std::uint32_t value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
  // from_chars stops at the first character that is not a digit, so end must be checked as well:
  // "&#12z;" parses 12 but leaves "z" and is refused.
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
      !is_valid_code_point(value)) {
    return std::nullopt;
  }
  return Entity{static_cast<char32_t>(value), length};
}

// Joins neighbouring characters of the same style into one fragment.
class FragmentBuilder {
 public:
  // Only notes the style; the run is cut when a character arrives in a different one. So "<a></a>"
  // leaves no empty fragment, and "<a>x</a><a>y</a>" gives a single fragment "xy".
  void set_style(std::string style) { wanted_style_ = std::move(style); }

  void append(char32_t c) {
    if (wanted_style_ != run_style_) {
      flush();
      run_style_ = wanted_style_;
    }
    text_.push_back(c);
  }

  Fragments finish() {
    flush();
    return std::move(fragments_);
  }

 private:
  void flush() {
    if (!text_.empty()) fragments_.push_back(Fragment{run_style_, std::move(text_), {}});
    // The moved-from string has an unspecified value, so it is emptied before the next run starts.
    text_.clear();
  }

  std::string wanted_style_;
  std::string run_style_;
  std::u32string text_;
  Fragments fragments_;
};

std::string style_of(const std::vector<std::string_view>& open_tags) {
  std::string style;
  for (const auto name : open_tags) {
    if (!style.empty()) style += ' ';
    style += "class:";
    style += name;
  }
  return style;
}

// Appends the code point at the start of text (U+FFFD for a malformed byte); returns its length.
std::size_t append_code_point(FragmentBuilder& builder, std::string_view text) {
  utf8proc_int32_t code_point = 0;
  const auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                       static_cast<utf8proc_ssize_t>(text.size()), &code_point);
  if (length <= 0) {
    builder.append(U'\uFFFD');
    // Skipping one byte keeps the scan moving, and decoding resumes at the very next byte.
    return 1;
  }
  builder.append(static_cast<char32_t>(code_point));
  return static_cast<std::size_t>(length);
}

}  // namespace

Fragments parse_markup(std::string_view markup) {
  FragmentBuilder builder;
  // The names are views into markup, which outlives this stack.
  std::vector<std::string_view> open_tags;
  std::size_t pos = 0;
  while (pos < markup.size()) {
    const auto rest = markup.substr(pos);
    if (rest[0] == '<') {
      const auto tag = read_tag(rest);
      if (tag && !tag->closing) {
        open_tags.push_back(tag->name);
        builder.set_style(style_of(open_tags));
        pos += tag->length;
        continue;
      }
      // Only the innermost open tag can be closed. In "<a><b>x</a>" the "</a>" is printed as text,
      // still in the style "class:a class:b".
      if (tag && !open_tags.empty() && open_tags.back() == tag->name) {
        open_tags.pop_back();
        builder.set_style(style_of(open_tags));
        pos += tag->length;
        continue;
      }
    } else if (rest[0] == '&') {
      if (const auto entity = read_entity(rest)) {
        builder.append(entity->character);
        pos += entity->length;
        continue;
      }
    }
    pos += append_code_point(builder, rest);
  }
  return builder.finish();
}

}  // namespace tui

#pragma once
// Editing tests as data: a text with markers, "|" for the cursor and "^" for the anchor of a
// selection, is loaded into a fake screen; a command runs; the result is written back with the
// same markers. "ab^c|d" is "abcd" with "c" selected from left to right.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tui/text/buffer.h"
#include "util/editing/focus_access.h"

namespace plok::testing {

inline tui::Document parse_marked(std::string_view marked) {
  std::string plain;
  std::optional<tui::Index> anchor;
  tui::Index cursor = 0;
  bool cursor_seen = false;
  tui::Index length = 0;
  for (std::size_t i = 0; i < marked.size(); ++i) {
    const char c = marked[i];
    if (c == '|') {
      cursor = length;
      cursor_seen = true;
    } else if (c == '^') {
      anchor = length;
    } else {
      plain += c;
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++length;  // count code points
    }
  }
  EXPECT_TRUE(cursor_seen) << "no cursor marker in: " << marked;
  std::optional<tui::Selection> selection;
  if (anchor) selection = tui::Selection{*anchor, tui::SelectionType::Characters};
  return tui::Document(tui::Text(plain), cursor, selection);
}

inline std::string render_marked(const tui::Buffer& buffer) {
  std::u32string text = buffer.text().to_u32();
  const tui::Index cursor = buffer.cursor_position();
  if (buffer.selection()) {
    const tui::Index anchor = buffer.selection()->anchor;
    if (anchor <= cursor) {
      text.insert(cursor, 1, U'|');
      text.insert(anchor, 1, U'^');
    } else {
      text.insert(anchor, 1, U'^');
      text.insert(cursor, 1, U'|');
    }
  } else {
    text.insert(cursor, 1, U'|');
  }
  return tui::to_utf8(text);
}

// Stands in for the editor's screen: the main text area, the two toolbar fields, and which
// element has the focus. Installed for as long as it lives.
class FakeScreen : public ScreenAccess {
 public:
  enum class Focus { TextField, FindField, ReplaceField, FindButton, ReplaceButton, Menu, Dialog };

  explicit FakeScreen(std::string_view marked_main = "|") { load(main, marked_main); }

  static void load(tui::Buffer& buffer, std::string_view marked) { buffer.set_document(parse_marked(marked)); }

  tui::Buffer& focused_buffer() override {
    switch (focus) {
      case Focus::TextField: return main;
      case Focus::FindField: return find;
      case Focus::ReplaceField: return replace;
      default: scratch = tui::Buffer(); return scratch;  // elements without text
    }
  }
  tui::Buffer& main_buffer() override { return main; }
  bool is_text_field_focused() const override { return focus == Focus::TextField; }
  bool is_find_toolbar_focused() const override {
    return focus == Focus::FindField || focus == Focus::FindButton;
  }
  bool is_replace_toolbar_focused() const override {
    return focus == Focus::ReplaceField || focus == Focus::ReplaceButton;
  }
  bool is_menu_focused() const override { return focus == Focus::Menu; }
  void set_clipboard_text(std::u32string_view text) override { clipboard = text; }
  std::u32string clipboard_text() override { return clipboard; }

  tui::Buffer main, find, replace, scratch;
  Focus focus = Focus::TextField;
  std::u32string clipboard;

 private:
  ScopedScreenAccess installed_{*this};
};

// One row of a table: the text before, what to do, the text after.
struct EditCase {
  std::string before;
  std::string after;
};

inline std::string describe(std::string_view before) { return "before: \"" + std::string(before) + "\""; }

// Runs `command` on every case in the main text area with the focus there.
inline void check_cases(std::initializer_list<EditCase> cases, const std::function<void()>& command) {
  for (const auto& c : cases) {
    FakeScreen screen(c.before);
    command();
    EXPECT_EQ(render_marked(screen.main), c.after) << describe(c.before);
  }
}

}  // namespace plok::testing

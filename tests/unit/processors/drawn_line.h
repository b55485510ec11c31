#pragma once
// Draws lines of a marked text ("fo|o": the cursor before the second "o") through a list of line
// processors the way the text area does, and shows where a style class landed as a mask of "^".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tui/text/buffer.h"
#include "tui/text/text.h"
#include "tui/widgets/buffer_control.h"
#include "util/editing/focus_access.h"

namespace plok::testing {

// The main text area stands alone here: the word-under-cursor lookup reads this buffer.
class OneBufferScreen : public ScreenAccess {
 public:
  explicit OneBufferScreen(std::shared_ptr<tui::Buffer> buffer) : buffer_(std::move(buffer)) {}
  tui::Buffer& focused_buffer() override { return *buffer_; }
  tui::Buffer& main_buffer() override { return *buffer_; }
  bool is_text_field_focused() const override { return true; }
  bool is_find_toolbar_focused() const override { return false; }
  bool is_replace_toolbar_focused() const override { return false; }
  bool is_menu_focused() const override { return false; }
  void set_clipboard_text(std::u32string_view) override {}
  std::u32string clipboard_text() override { return {}; }

 private:
  std::shared_ptr<tui::Buffer> buffer_;
};

// "|" marks the cursor; it is not part of the text.
inline tui::Document marked_document(std::string_view marked) {
  const std::size_t bar = marked.find('|');
  std::string plain(marked);
  tui::Index cursor = 0;
  if (bar != std::string_view::npos) {
    plain.erase(bar, 1);
    cursor = tui::to_u32(marked.substr(0, bar)).size();
  }
  return tui::Document(tui::Text(plain), cursor);
}

struct DrawnLine {
  std::u32string text;
  std::vector<std::string> styles;  // one per character

  // "^" under each character whose style names `style_class` as an item of its own.
  std::string mask(std::string_view style_class) const {
    std::string out;
    for (const std::string& style : styles) {
      bool found = false;
      for (std::size_t at = 0; at < style.size();) {
        const std::size_t end = std::min(style.find(' ', at), style.size());
        found = found || std::string_view(style).substr(at, end - at) == style_class;
        at = end + 1;
      }
      out += found ? '^' : ' ';
    }
    return out;
  }
  std::string utf8() const { return tui::to_utf8(text); }
};

inline DrawnLine drawn(const tui::Fragments& fragments) {
  DrawnLine line;
  for (const auto& f : fragments) {
    line.text += f.text;
    line.styles.insert(line.styles.end(), f.text.size(), f.style);
  }
  return line;
}

// A text area's drawing of `marked` with these processors and lexer (none: unstyled lines).
class DrawnText {
 public:
  DrawnText(std::string_view marked, std::vector<tui::ProcessorPtr> processors, tui::LineLexerPtr lexer = {})
      : buffer_(std::make_shared<tui::Buffer>()), screen_(buffer_), access_(screen_) {
    buffer_->set_document(marked_document(marked));
    tui::BufferControlOptions options;
    options.processors = std::move(processors);
    options.lexer = std::move(lexer);
    control_ = std::make_shared<tui::BufferControl>(buffer_, std::move(options));
    control_->create_content(200, 50);
  }
  DrawnLine line(std::size_t row) const { return drawn(control_->processed_line(row).fragments); }

 private:
  std::shared_ptr<tui::Buffer> buffer_;
  OneBufferScreen screen_;
  ScopedScreenAccess access_;
  std::shared_ptr<tui::BufferControl> control_;
};

}  // namespace plok::testing

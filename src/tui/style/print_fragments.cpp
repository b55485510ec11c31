#include "tui/style/print_fragments.h"

#include <string>
#include <string_view>

#include "base/utf8.h"
#include "tui/term/renderer.h"

namespace tui {

namespace {

// Collects output in a buffer and hands it to the stream in large blocks.
class BufferedWriter {
 public:
  explicit BufferedWriter(std::ostream& out) : out_(out) { buffer_.reserve(BLOCK + 256); }
  ~BufferedWriter() { flush(); }
  BufferedWriter(const BufferedWriter&) = delete;
  BufferedWriter& operator=(const BufferedWriter&) = delete;

  std::string& buffer() { return buffer_; }
  void flush_if_full() {
    if (buffer_.size() >= BLOCK) flush();
  }
  void flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }

 private:
  static constexpr std::size_t BLOCK = 64 * 1024;
  std::ostream& out_;
  std::string buffer_;
};

// Tracks what the terminal shows and writes an SGR only when the wanted look differs.
class StyledPrinter {
 public:
  explicit StyledPrinter(std::ostream& out) : writer_(out) {}

  void print(const std::u32string& text, const CellStyle& wanted) {
    std::string& buffer = writer_.buffer();
    for (const char32_t c : text) {
      if (c == U'\n') {
        // A coloured background carried over a line end would paint the next line's margin.
        if (current_.bg >= 0 || current_.reverse) set(CellStyle{});
      } else if (!(current_ == wanted)) {
        set(wanted);
      }
      base::utf8::append(buffer, c);
      writer_.flush_if_full();
    }
  }

  void finish() {
    set(CellStyle{});
    writer_.flush();
  }

 private:
  void set(const CellStyle& style) {
    if (current_ == style) return;
    writer_.buffer() += sgr(style);
    current_ = style;
  }

  BufferedWriter writer_;
  CellStyle current_;  // the terminal starts in its default look
};

void print_plain(const Fragments& fragments, std::ostream& out) {
  BufferedWriter writer(out);
  for (const auto& fragment : fragments) {
    for (const char32_t c : fragment.text) {
      base::utf8::append(writer.buffer(), c);
      writer.flush_if_full();
    }
  }
}

void print_coloured(const Fragments& fragments, const MergedStyle& style, std::ostream& out) {
  StyledPrinter printer(out);
  const std::string* last_style_string = nullptr;
  CellStyle look;
  for (const auto& fragment : fragments) {
    // Neighbouring fragments very often share a style string; skip the lookup then.
    if (!last_style_string || *last_style_string != fragment.style) {
      look = style.resolve(fragment.style);
      last_style_string = &fragment.style;
    }
    printer.print(fragment.text, look);
  }
  printer.finish();
}

}  // namespace

void print_fragments(const Fragments& fragments, const MergedStyle& style, std::ostream& out,
                     bool use_colour) {
  if (use_colour) {
    print_coloured(fragments, style, out);
  } else {
    print_plain(fragments, out);
  }
  out.flush();
}

}  // namespace tui

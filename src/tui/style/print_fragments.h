#pragma once
// Writes styled fragments to a stream, e.g. standard output: with 256-colour SGR sequences when
// use_colour is set (the terminal is reset at the end), or as bare UTF-8 text.
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tui/style/fragment.h"
#include "tui/style/style.h"
#include "tui/term/cell_style.h"

namespace tui {

void print_fragments(const Fragments& fragments, const MergedStyle& style, std::ostream& out,
                     bool use_colour);

// Output gathered in a buffer and handed to the stream in large blocks; the destructor hands
// over the rest.
class BufferedWriter {
 public:
  explicit BufferedWriter(std::ostream& out);
  ~BufferedWriter();
  BufferedWriter(const BufferedWriter&) = delete;
  BufferedWriter& operator=(const BufferedWriter&) = delete;

  void append(std::string_view bytes) { buffer_ += bytes; }
  void append(char byte) { buffer_.push_back(byte); }
  // As UTF-8, handed over in blocks as it goes: a huge text never gathers in memory whole.
  void append(std::u32string_view text);
  void flush_if_full();
  void flush();  // the buffer to the stream, and the stream on

 private:
  std::ostream& out_;
  std::string buffer_;
};

// Styled text written as it comes, an SGR sequence only where the look changes, in large blocks.
// A coloured background is not carried over a line end, where it would paint the next line's
// margin. finish() (or the destructor) resets the terminal's look and flushes.
class ColouredPrinter {
 public:
  ColouredPrinter(const MergedStyle& style, std::ostream& out);
  ~ColouredPrinter();
  ColouredPrinter(const ColouredPrinter&) = delete;
  ColouredPrinter& operator=(const ColouredPrinter&) = delete;

  void print(std::string_view style, std::u32string_view text);
  void finish();

 private:
  void set(const CellStyle& look);

  const MergedStyle& style_;
  BufferedWriter writer_;
  CellStyle current_;  // what the terminal shows; it starts in its default look
  std::string resolved_style_;
  CellStyle resolved_look_;
  bool resolved_ = false;
  std::vector<std::pair<CellStyle, std::string>> sequences_;  // the few looks a file uses
  bool finished_ = false;
};

}  // namespace tui

/*
 * Writes fragments either as bare text or through ColouredPrinter, which resolves each style
 * string to a look and emits an SGR sequence when that look differs from what the terminal shows.
 * Both paths end in a BufferedWriter, whose buffer reaches the stream in blocks and at the end. A
 * ColouredPrinter takes any number of print calls and then one finish, after which nothing more
 * should be printed, as the look is reset only once.
 */
#include "tui/style/print_fragments.h"

#include <string>
#include <string_view>

#include "base/utf8.h"
#include "tui/term/renderer.h"

namespace tui {

namespace {

constexpr std::size_t BLOCK = 64 * 1024;  // bytes handed to the stream at a time

void print_plain(const Fragments& fragments, std::ostream& out) {
  BufferedWriter writer(out);
  for (const auto& fragment : fragments) writer.append(fragment.text);
}

void print_coloured(const Fragments& fragments, const MergedStyle& style, std::ostream& out) {
  ColouredPrinter printer(style, out);
  for (const auto& fragment : fragments) printer.print(fragment.style, fragment.text);
  printer.finish();
}

}  // namespace

BufferedWriter::BufferedWriter(std::ostream& out) : out_(out) { buffer_.reserve(BLOCK + 256); }

BufferedWriter::~BufferedWriter() { flush(); }

void BufferedWriter::append(std::u32string_view text) {
  // A code point takes at most 4 bytes in UTF-8, so a slice of 16384 adds at most 64 KiB before
  // the buffer is checked again.
  constexpr std::size_t SLICE = BLOCK / 4;
  for (std::size_t at = 0; at < text.size(); at += SLICE) {
    for (const char32_t c : text.substr(at, SLICE)) {
      if (c < 0x80) {
        buffer_.push_back(static_cast<char>(c));
      } else {
        base::utf8::append(buffer_, c);
      }
    }
    flush_if_full();
  }
}

void BufferedWriter::flush_if_full() {
  if (buffer_.size() >= BLOCK) flush();
}

void BufferedWriter::flush() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
  out_.flush();
}

ColouredPrinter::ColouredPrinter(const MergedStyle& style, std::ostream& out) : style_(style), writer_(out) {}

ColouredPrinter::~ColouredPrinter() { finish(); }

void ColouredPrinter::print(std::string_view style, std::u32string_view text) {
  // Neighbouring pieces very often share a style string; skip the lookup then.
  if (!resolved_ || style != resolved_style_) {
    resolved_look_ = style_.resolve(style);
    resolved_style_.assign(style);
    resolved_ = true;
  }
  while (!text.empty()) {
    const std::size_t newline = text.find(U'\n');
    const std::u32string_view run = text.substr(0, newline);
    if (!run.empty()) {
      set(resolved_look_);
      writer_.append(run);
    }
    if (newline == std::u32string_view::npos) break;
    // Other attributes stay on across the line end, which saves sequences: red "a\nb" is set once,
    // while on a red background the look is reset before the newline and set again for "b".
    if (current_.bg >= 0 || current_.reverse) set(CellStyle{});
    writer_.append('\n');
    text.remove_prefix(newline + 1);
  }
  writer_.flush_if_full();
}

void ColouredPrinter::finish() {
  if (finished_) return;
  finished_ = true;
  set(CellStyle{});
  writer_.flush();
}

void ColouredPrinter::set(const CellStyle& look) {
  if (current_ == look) return;
  current_ = look;
  // Sequences are found by the new look alone, so each must produce its look whatever was shown
  // before. A linear search suffices for at most 64 entries; further looks are built anew each
  // time.
  for (const auto& [known, sequence] : sequences_) {
    if (known == look) {
      writer_.append(sequence);
      return;
    }
  }
  std::string sequence = sgr(look);
  writer_.append(sequence);
  if (sequences_.size() < 64) sequences_.emplace_back(look, std::move(sequence));
}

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

#include "util/startup/print_text.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "lexers/highlight_lexer.h"
#include "lexers/lexer_kind.h"
#include "tui/layout/render_context.h"
#include "tui/style/print_fragments.h"
#include "tui/text/control_chars.h"
#include "util/files/read_file.h"
#include "util/language/lexer_selection.h"
#include "util/startup/startup_exit.h"

namespace plok {
namespace {

bool is_regular_file(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Tab and line feed lay the text out; every other control character could command the terminal.
bool is_shown_as_caret(char32_t c) { return tui::is_control_character(c) && c != U'\t' && c != U'\n'; }

void write_bytes(std::string_view bytes, std::ostream& out, bool show_controls) {
  if (!show_controls) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return;
  }
  // Control characters are single bytes that never occur inside a multi-byte UTF-8 sequence.
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (is_shown_as_caret(c)) {
      out << tui::to_utf8(tui::caret_notation(c));
    } else {
      out.put(byte);
    }
  }
}

void write_unchanged(const tui::Text& text, std::ostream& out, bool show_controls) {
  text.for_each_chunk(0, text.size(), [&](std::string_view chunk) {
    write_bytes(chunk, out, show_controls);
    return true;
  });
  out << '\n';
  out.flush();
}

// One token's text, with each control character as "^X" in the control-character style.
void print_token(tui::ColouredPrinter& printer, const std::string& style, std::u32string_view text) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!is_shown_as_caret(text[i])) continue;
    printer.print(style, text.substr(start, i - start));
    printer.print(tui::join_styles(style, "class:control-character"), tui::caret_notation(text[i]));
    start = i + 1;
  }
  printer.print(style, text.substr(start));
}

// Calls `visit` with each line of the text, without its line end, walking the chunks once.
template <class Visit>
void for_each_line(const tui::Text& text, Visit visit) {
  std::string line;
  text.for_each_chunk(0, text.size(), [&](std::string_view chunk) {
    for (std::size_t newline; (newline = chunk.find('\n')) != std::string_view::npos;) {
      line.append(chunk.substr(0, newline));
      visit(tui::to_u32(line));
      line.clear();
      chunk.remove_prefix(newline + 1);
    }
    line.append(chunk);
    return true;
  });
  visit(tui::to_u32(line));
}

void write_coloured(const tui::Text& text, const syntax::Language& language, const tui::MergedStyle& style,
                    std::ostream& out) {
  const std::string& line_end_style = token_style_string(syntax::TokenType::Text);
  syntax::LineState state = language.initial_state();
  tui::ColouredPrinter printer(style, out);
  for_each_line(text, [&](const std::u32string& line) {
    std::size_t at = 0;
    for (const syntax::Token& token : language.highlight_line(line, state)) {
      if (token.length == 0) continue;
      print_token(printer, token_style_string(token.type), std::u32string_view(line).substr(at, token.length));
      at += token.length;
    }
    // The text's own line ends, and the one that closes the output.
    printer.print(line_end_style, U"\n");
  });
  printer.finish();
}

}  // namespace

bool use_colour_for_output(bool output_is_terminal, const char* no_color, const char* clicolor_force) {
  if (no_color && *no_color) return false;
  if (clicolor_force && *clicolor_force && std::string_view(clicolor_force) != "0") return true;
  return output_is_terminal;
}

bool write_highlighted_file(const std::string& file_path, const tui::MergedStyle& style, std::ostream& out,
                            bool colour, bool show_controls) {
  // Tested before reading: reading a directory fails and reading a FIFO would block.
  if (!is_regular_file(file_path)) return false;
  const tui::Text text = read_file(file_path);
  const auto language = lexer_language(guess_lexer_wrapper(file_path, text));
  if (colour && language) {
    write_coloured(text, *language, style, out);
  } else {
    write_unchanged(text, out, show_controls);
  }
  return true;
}

void print_text(const std::string& file_path, const tui::MergedStyle& style) {
  const bool terminal = ::isatty(STDOUT_FILENO) == 1;
  const bool colour = use_colour_for_output(terminal, std::getenv("NO_COLOR"), std::getenv("CLICOLOR_FORCE"));
  if (!write_highlighted_file(file_path, style, std::cout, colour, terminal)) {
    exit_with({message_lines({FILE_DOES_NOT_EXIST_TEXT}), 1});
  }
}

}  // namespace plok

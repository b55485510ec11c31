/*
 * Splits a whole UTF-8 text at newlines, has the language highlight each line as UTF-32, and hands
 * the tokens back as slices of the original bytes. One LineState is created up front and given to
 * each line in turn, so lines must be highlighted in order. decode builds the table that turns
 * token lengths, counted in code points, into byte ranges.
 */
#include "syntax/tokenize.h"

#include "base/utf8.h"

namespace syntax {
namespace {

std::size_t encoded_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Decodes one line and records the byte offset of every code point (plus the end).
void decode(std::string_view line, std::u32string& text, std::vector<std::size_t>& offsets) {
  base::to_u32(line, text);
  offsets.clear();
  offsets.reserve(text.size() + 1);
  std::size_t i = 0;
  for (const char32_t c : text) {
    offsets.push_back(i);
    // The decoder turns each byte of an invalid sequence into one U+FFFD.
    const bool real_replacement = c != 0xFFFD || line.substr(i, 3) == "\xEF\xBF\xBD";
    i += real_replacement ? encoded_length(c) : 1;
  }
  // The extra entry gives the last token its end: "aé" yields the offsets 0, 1, 3.
  offsets.push_back(line.size());
}

}  // namespace

void tokenize(const Language& language, std::string_view utf8_text,
              const std::function<void(TokenType, std::string_view)>& emit) {
  LineState state = language.initial_state();
  std::u32string text;
  std::vector<std::size_t> offsets;
  std::size_t at = 0;
  while (at < utf8_text.size()) {
    const std::size_t newline = utf8_text.find('\n', at);
    const std::size_t end = newline == std::string_view::npos ? utf8_text.size() : newline;
    const std::string_view line = utf8_text.substr(at, end - at);
    decode(line, text, offsets);
    std::size_t cp = 0;
    for (const Token& token : language.highlight_line(text, state)) {
      const std::size_t from = offsets[cp];
      cp += token.length;
      emit(token.type, line.substr(from, offsets[cp] - from));
    }
    if (newline == std::string_view::npos) break;
    emit(TokenType::Text, utf8_text.substr(newline, 1));
    // After a final newline `at` equals the text's size, so no empty last line is highlighted.
    at = newline + 1;
  }
}

std::vector<std::pair<TokenType, std::string>> tokenize(const Language& language, std::string_view utf8_text) {
  std::vector<std::pair<TokenType, std::string>> out;
  tokenize(language, utf8_text, [&](TokenType type, std::string_view piece) { out.emplace_back(type, piece); });
  return out;
}

}  // namespace syntax

#pragma once
// Unicode character classes and case folding used by text queries and editing commands.

namespace tui {

// Letters and digits of any script, '_' and other connector punctuation.
bool is_word_char(char32_t c);

// The Unicode whitespace test: space separators and characters of bidi class WS, B or S
// (blank, tab, line feed, carriage return, form feed, vertical tab, ...).
bool is_whitespace(char32_t c);

// Letters of any script.
bool is_letter(char32_t c);

// Case-insensitive comparison key of one code point (simple, one-to-one folding).
char32_t fold_case(char32_t c);

char32_t to_lower(char32_t c);
char32_t to_upper(char32_t c);

}  // namespace tui

/*
 * Splits a line into typed tokens, either by trying regex rules in order at each position or, for
 * plain text, as one Text run. Token lengths are in code points and follow one another from the
 * start of the lexed range.
 */
#include "syntax/rule_lexer.h"

#include <algorithm>

#include "base/utf8.h"

namespace syntax {

namespace {

// Merges neighbours of one type, so two unmatched characters in a row give a single Error token of
// length 2.
void append(std::vector<Token>& tokens, TokenType type, std::size_t length) {
  if (length == 0) return;
  if (!tokens.empty() && tokens.back().type == type)
    tokens.back().length += length;
  else
    tokens.push_back(Token{type, length});
}

}  // namespace

RuleLexer::RuleLexer(std::string id, std::string name, const std::vector<Rule>& rules)
    : id_(std::move(id)), name_(std::move(name)) {
  RegexOptions options;
  // Anchoring makes search() succeed only at the given position; otherwise an earlier rule could
  // match further on and skip text.
  options.anchored = true;
  for (const Rule& rule : rules) rules_.emplace_back(Regex::cached(rule.pattern, options), rule.type);
}

std::vector<Token> RuleLexer::highlight_line(std::u32string_view line, LineState&) const {
  // Declared outside the branch because `line` may point into it for the rest of the function.
  std::u32string clean;
  if (!base::utf8::all_scalar_values(line)) {
    clean = base::utf8::sanitized(line);
    line = clean;
  }
  std::vector<Token> tokens;
  MatchGroups m;
  std::size_t pos = 0;
  while (pos < line.size()) {
    bool matched = false;
    for (const auto& [regex, type] : rules_) {
      // An empty match is refused since it would leave pos unchanged and the loop would never end.
      if (regex->search(line, pos, m) && m.end() > pos) {
        append(tokens, type, m.end() - pos);
        pos = m.end();
        matched = true;
        break;
      }
    }
    if (!matched) append(tokens, TokenType::Error, 1), ++pos;
  }
  return tokens;
}

std::vector<Token> PlainTextLexer::highlight_line(std::u32string_view line, LineState&) const {
  if (line.empty()) return {};
  return {Token{TokenType::Text, line.size()}};
}

LinePiece PlainTextLexer::highlight_piece(std::u32string_view line, const LinePoint& start, std::size_t to,
                                          std::size_t) const {
  LinePiece piece;
  const std::size_t from = std::min(start.position, line.size());
  // `from` is capped at the line size first, as clamp needs its lower bound not above its upper.
  // With 10 characters, start 4 and to 20, the piece ends at 10 and its token has length 6; with
  // to 2 it ends at 4 and has no token.
  piece.end = std::clamp(to, from, line.size());
  if (piece.end > from) piece.tokens.push_back(Token{TokenType::Text, piece.end - from});
  // The end state is set only when the piece reaches the end of the line.
  if (piece.end == line.size()) piece.line_end_state = start.state;
  return piece;
}

}  // namespace syntax

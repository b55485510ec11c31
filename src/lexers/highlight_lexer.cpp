/*
 * Adapts the highlighter to the line lexer interface: its tokens become styled fragments, and its
 * line state travels wrapped in an opaque State. The state that lex_line returns is the input for
 * the following line, while lex_piece resumes inside a line and also hands back states for points
 * within it. Both unwrap the state with state_of and build their output with fragments_of. The
 * lexer object itself stores no progress.
 */
#include "lexers/highlight_lexer.h"

#include <array>

#include "styles/token_style.h"

namespace plok {
namespace {

struct HighlightState final : tui::LineLexer::State {
  explicit HighlightState(syntax::LineState s) : state(std::move(s)) {}
  bool equals(const State& other) const override {
    // A state of another lexer type fails the cast and counts as different.
    const auto* o = dynamic_cast<const HighlightState*>(&other);
    return o && o->state == state;
  }
  syntax::LineState state;
};

std::array<std::string, syntax::TOKEN_TYPE_COUNT> make_style_strings() {
  std::array<std::string, syntax::TOKEN_TYPE_COUNT> out;
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = "class:" + token_style_class(static_cast<syntax::TokenType>(i));
  }
  return out;
}

}  // namespace

const std::string& token_style_string(syntax::TokenType type) {
  // Built on the first call and kept until the program ends, so the returned references stay
  // valid.
  static const auto strings = make_style_strings();
  return strings[static_cast<std::size_t>(type)];
}

HighlightLexer::HighlightLexer(std::shared_ptr<const syntax::Language> language) : language_(std::move(language)) {}

tui::LineLexer::StatePtr HighlightLexer::initial_state() const {
  return std::make_shared<const HighlightState>(language_->initial_state());
}

std::pair<tui::Fragments, tui::LineLexer::StatePtr> HighlightLexer::lex_line(std::u32string_view line,
                                                                             const StatePtr& state) const {
  // A copy: highlight_line advances it to the state at the line's end, and the caller's state must
  // stay as it was.
  syntax::LineState next = state_of(state);
  const std::vector<syntax::Token> tokens = language_->highlight_line(line, next);
  return {fragments_of(line, tokens), std::make_shared<const HighlightState>(std::move(next))};
}

tui::LineLexer::Piece HighlightLexer::lex_piece(std::u32string_view line, std::size_t from, const StatePtr& state,
                                                std::size_t to, std::size_t every) const {
  syntax::LinePiece piece = language_->highlight_piece(line, {from, state_of(state)}, to, every);
  Piece out;
  out.end = piece.end;
  // Tokens are laid out from the start of the text passed here, so it has to begin at `from`: with
  // from 100 and end 160 it is the 60 characters between them.
  out.fragments = fragments_of(line.substr(from, piece.end - from), piece.tokens);
  if (piece.line_end_state) out.line_end_state = std::make_shared<const HighlightState>(std::move(*piece.line_end_state));
  out.points.reserve(piece.points.size());
  for (syntax::LinePoint& p : piece.points) {
    out.points.emplace_back(p.position, std::make_shared<const HighlightState>(std::move(p.state)));
  }
  return out;
}

syntax::LineState HighlightLexer::state_of(const StatePtr& state) const {
  // A null state or one from another lexer gives no match, and lexing then starts from the
  // language's initial state.
  const auto* given = dynamic_cast<const HighlightState*>(state.get());
  return given ? given->state : language_->initial_state();
}

tui::Fragments HighlightLexer::fragments_of(std::u32string_view text, const std::vector<syntax::Token>& tokens) {
  tui::Fragments fragments;
  fragments.reserve(tokens.size());
  std::size_t at = 0;
  for (const syntax::Token& token : tokens) {
    if (token.length == 0) continue;
    const std::string& style = token_style_string(token.type);
    const std::u32string_view piece = text.substr(at, token.length);
    at += token.length;
    // Neighbouring tokens of one type draw alike; one fragment is cheaper for every processor.
    if (!fragments.empty() && fragments.back().style == style) {
      fragments.back().text.append(piece);
    } else {
      fragments.push_back({style, std::u32string(piece), {}});
    }
  }
  // Characters behind the last token still have to be shown: if the tokens cover 7 of 10
  // characters, the last 3 become a fragment of type Text.
  if (at < text.size()) fragments.push_back({token_style_string(syntax::TokenType::Text), std::u32string(text.substr(at)), {}});
  return fragments;
}

}  // namespace plok

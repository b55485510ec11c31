#include "lexers/plain_lexer.h"

#include <memory>

namespace plok {
namespace {

struct NoState final : tui::LineLexer::State {
  bool equals(const State& other) const override { return dynamic_cast<const NoState*>(&other) != nullptr; }
};

}  // namespace

tui::LineLexer::StatePtr PlainLexer::initial_state() const {
  static const auto state = std::make_shared<const NoState>();
  return state;
}

std::pair<tui::Fragments, tui::LineLexer::StatePtr> PlainLexer::lex_line(std::u32string_view line,
                                                                         const StatePtr&) const {
  return {{{"", std::u32string(line), {}}}, initial_state()};
}

}  // namespace plok

/*
 * Adapts a context graph to the Language interface: calls pass the graph on, and progress between
 * lines stays in the caller's state, not here.
 */
#include "syntax/definition_language.h"

#include "syntax/definition_highlighter.h"

namespace syntax {

// graph_ is declared before id_ and name_, so it is built before they read its root.
DefinitionLanguage::DefinitionLanguage(const DefinitionStore& store, std::string_view id)
    : graph_(store, id), id_(graph_.root().id), name_(graph_.root().name) {}

LineState DefinitionLanguage::initial_state() const { return initial_definition_state(graph_); }

std::vector<Token> DefinitionLanguage::highlight_line(std::u32string_view line, LineState& state) const {
  return highlight_definition_line(graph_, line, state);
}

LinePiece DefinitionLanguage::highlight_piece(std::u32string_view line, const LinePoint& start, std::size_t to,
                                              std::size_t every) const {
  return highlight_definition_piece(graph_, line, start, to, every);
}

}  // namespace syntax

#include "syntax/spec_language.h"

#include "syntax/spec_highlighter.h"

namespace syntax {

SpecLanguage::SpecLanguage(const DefinitionStore& store, std::string_view id)
    : graph_(store, id), id_(graph_.root().id), name_(graph_.root().name) {}

LineState SpecLanguage::initial_state() const { return initial_spec_state(graph_); }

std::vector<Token> SpecLanguage::highlight_line(std::u32string_view line, LineState& state) const {
  return highlight_spec_line(graph_, line, state);
}

}  // namespace syntax

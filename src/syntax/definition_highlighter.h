#pragma once
// Line-by-line highlighting over a context graph.
#include <string_view>
#include <vector>

#include "syntax/context_graph.h"
#include "syntax/language.h"
#include "syntax/line_state.h"

namespace syntax {

LineState initial_definition_state(const ContextGraph& graph);

std::vector<Token> highlight_definition_line(const ContextGraph& graph, std::u32string_view line, LineState& state);

// Part of a line, from a point of it on; see Language::highlight_piece.
LinePiece highlight_definition_piece(const ContextGraph& graph, std::u32string_view line, const LinePoint& start,
                                     std::size_t to, std::size_t every);

}  // namespace syntax

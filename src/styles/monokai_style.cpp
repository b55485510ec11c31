/*
 * Converts the highlighter's list of token types and styles into a style table, once, on the first
 * call. Keys come from token_style_class, so later tables can override them by class.
 */
#include "styles/monokai_style.h"

#include <vector>

#include "styles/token_style.h"
#include "syntax/monokai.h"

namespace plok {

namespace {

tui::Style build_monokai_style() {
  std::vector<tui::Style::Rule> rules;
  for (const auto& [type, style] : syntax::monokai_rules()) {
    rules.emplace_back(token_style_class(type), style);
  }
  return tui::Style(std::move(rules));
}

}  // namespace

const tui::Style& monokai_style() {
  static const tui::Style style = build_monokai_style();
  return style;
}

}  // namespace plok

/*
 * Builds a table of token colours that is merged after Monokai, so its entries win wherever both
 * set the same attribute. The rules are written with bare token paths and turned into style
 * classes once, on the first call.
 */
#include "styles/monokai_fixes_style.h"

#include <string_view>
#include <utility>
#include <vector>

#include "styles/token_style.h"

namespace plok {

namespace {

// Prefixes the paths through token_style_class, so "keyword.type" is stored as
// "token.keyword.type", the form the Monokai table uses for its keys.
tui::Style keyed_by_token_class(
    std::initializer_list<std::pair<std::string_view, std::string_view>> rules) {
  std::vector<tui::Style::Rule> keyed;
  for (const auto& [token_path, style] : rules) {
    keyed.emplace_back(token_style_class(token_path), std::string(style));
  }
  return tui::Style(std::move(keyed));
}

}  // namespace

// A rule changes just the attributes it names: "noitalic" alone leaves the Monokai colour in
// place.
const tui::Style& monokai_fixes_style() {
  static const tui::Style style = keyed_by_token_class({
      {"comment", "#999 noitalic"},
      {"comment.preproc", "#ca2"},
      {"error", "#fff bg:#333"},
      {"generic.heading", "#fff bold"},
      {"generic.subheading", "#fff bold"},
      {"keyword.type", "#f5e"},
      {"literal.string.doc", "noitalic"},
      {"literal.string.symbol", "#f50"},
      {"literal.string.interpol", "#ae81ff"},
      {"name.builtin", "#f90"},
      {"name.builtin.pseudo", "#f90"},
      {"name.namespace", "#f8f8f2"},
      {"name.variable", "#f8f8f2"},
      {"name.variable.magic", "#77f"},
      {"operator.word", "#66d9ef"},
      {"punctuation", "#6ff"},
  });
  return style;
}

}  // namespace plok

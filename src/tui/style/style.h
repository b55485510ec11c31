#pragma once
// Class rules and their resolution. A Style is one ordered table of (class key, style string)
// rules; a MergedStyle stacks several tables, later ones overriding earlier ones attribute by
// attribute, and turns a fragment's style string into the look of its cells.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tui/style/style_attrs.h"
#include "tui/term/cell_style.h"

namespace tui {

// A class key names one class ("search.current"), several classes separated by blanks that must
// all be in force at once ("menu menu-bar.selected-item"), or nothing ("" = the default rule).
class Style {
 public:
  using Rule = std::pair<std::string, std::string>;  // (class key, style string)

  Style() = default;
  Style(std::vector<Rule> rules) : rules_(std::move(rules)) {}
  Style(std::initializer_list<Rule> rules) : rules_(rules) {}

  const std::vector<Rule>& rules() const { return rules_; }

 private:
  std::vector<Rule> rules_;
};

class MergedStyle {
 public:
  MergedStyle() = default;
  explicit MergedStyle(std::vector<Style> tables);

  // The look of a fragment with this style string. Results are cached per style string; the
  // cache is not locked, so call resolve from one thread only (the UI thread, or the only
  // thread of print mode).
  CellStyle resolve(std::string_view style_string) const;
  // The same without the cache and with unset attributes still unset.
  StyleAttrs resolve_attrs(std::string_view style_string) const;

 private:
  struct CompiledRule {
    std::vector<std::string> classes;  // empty for the default rule
    bool noinherit = false;
    StyleAttrs attrs;
  };
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  void apply_rule(StyleAttrs& attrs, const CompiledRule& rule) const;
  void apply_class(StyleAttrs& attrs, std::vector<std::string>& in_force,
                   const std::string& name) const;

  std::vector<CompiledRule> rules_;  // all tables, in merge order
  // For each class, the indexes (ascending, so in merge order) of the rules whose key names it.
  std::unordered_map<std::string, std::vector<std::size_t>, StringHash, std::equal_to<>> by_class_;
  std::vector<std::size_t> default_rules_;

  static constexpr std::size_t CACHE_LIMIT = 4096;
  mutable std::unordered_map<std::string, CellStyle, StringHash, std::equal_to<>> cache_;
};

}  // namespace tui

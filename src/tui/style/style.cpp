/*
 * Compiles the rule tables into one list in merge order, indexed by class name, and resolves style
 * strings against it. resolve_attrs starts from the default rules and then works through the items
 * of the string from left to right, with apply_class adding the rules that each class brings into
 * force. Later steps override earlier ones, so the order of items in the string counts before the
 * order of rules in the tables. resolve puts a cache in front of this.
 */
#include "tui/style/style.h"

#include <algorithm>
#include <cctype>

namespace tui {

namespace {

std::vector<std::string> split_class_key(std::string_view key) {
  std::vector<std::string> classes;
  std::string current;
  for (const char c : key) {
    if (c == ' ' || c == '\t') {
      if (!current.empty()) classes.push_back(std::move(current));
      current.clear();
    } else {
      // Lower-cased like the class names from parse_style_string, since the two are compared
      // exactly.
      current.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
  }
  if (!current.empty()) classes.push_back(std::move(current));
  return classes;
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

MergedStyle::MergedStyle(std::vector<Style> tables) {
  for (const auto& table : tables) {
    for (const auto& [key, style_string] : table.rules()) {
      CompiledRule rule;
      rule.classes = split_class_key(key);
      // Class items inside a rule would make rules refer to rules; they are ignored.
      for (const auto& item : parse_style_string(style_string)) {
        if (const auto* attrs = std::get_if<StyleAttrs>(&item)) rule.attrs.apply(*attrs);
        // The place of "noinherit" within a rule makes no difference, because apply_rule clears
        // first and then applies all the rule's attributes.
        if (std::holds_alternative<NoInheritItem>(item)) rule.noinherit = true;
      }
      const std::size_t index = rules_.size();
      if (rule.classes.empty()) default_rules_.push_back(index);
      for (const auto& name : rule.classes) {
        auto& indexes = by_class_[name];
        // A key that repeats a class, such as "a a", must list its rule only once under that name.
        if (indexes.empty() || indexes.back() != index) indexes.push_back(index);
      }
      rules_.push_back(std::move(rule));
    }
  }
}

void MergedStyle::apply_rule(StyleAttrs& attrs, const CompiledRule& rule) const {
  if (rule.noinherit) attrs = StyleAttrs{};
  attrs.apply(rule.attrs);
}

// A dotted class is styled by each of its leading parts first, the full name last; each part
// counts as in force, so a rule keyed on "dialog" together with another class matches inside
// "dialog.body" too.
void MergedStyle::apply_class(StyleAttrs& attrs, std::vector<std::string>& in_force,
                              const std::string& name) const {
  // For "a.b.c" the parts are "a", "a.b" and "a.b.c"; when no further dot is found, substr takes
  // the whole name and the loop ends.
  std::size_t dot = 0;
  while (dot != std::string::npos) {
    dot = name.find('.', dot + 1);
    const std::string_view part = std::string_view(name).substr(0, dot);
    if (!contains(in_force, part)) in_force.emplace_back(part);
    const auto found = by_class_.find(part);
    if (found == by_class_.end()) continue;
    for (const std::size_t index : found->second) {
      const auto& rule = rules_[index];
      // A rule for "a b" is found under both names but takes effect only once both are in force:
      // for "class:a class:b" that is while b is applied, so it can override a's own rules.
      const bool satisfied = std::all_of(rule.classes.begin(), rule.classes.end(),
                                         [&](const auto& c) { return contains(in_force, c); });
      if (satisfied) apply_rule(attrs, rule);
    }
  }
}

StyleAttrs MergedStyle::resolve_attrs(std::string_view style_string) const {
  StyleAttrs attrs;
  for (const std::size_t index : default_rules_) apply_rule(attrs, rules_[index]);
  std::vector<std::string> in_force;
  for (const auto& item : parse_style_string(style_string)) {
    if (const auto* inline_attrs = std::get_if<StyleAttrs>(&item)) {
      attrs.apply(*inline_attrs);
    } else if (const auto* classes = std::get_if<ClassItem>(&item)) {
      for (const auto& name : classes->names) apply_class(attrs, in_force, name);
    } else {
      // Clears the default rules' attributes too, but in_force is kept, so classes named earlier
      // still help to satisfy rules for several classes.
      attrs = StyleAttrs{};
    }
  }
  return attrs;
}

CellStyle MergedStyle::resolve(std::string_view style_string) const {
  if (const auto hit = cache_.find(style_string); hit != cache_.end()) return hit->second;
  const CellStyle resolved = resolve_attrs(style_string).to_cell_style();
  // Style strings are few in practice; the limit only guards against one built per character.
  if (cache_.size() >= CACHE_LIMIT) cache_.clear();
  cache_.emplace(std::string(style_string), resolved);
  return resolved;
}

}  // namespace tui

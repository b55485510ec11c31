/*
 * Looks up contexts by id and provides the string helpers for lists and qualified ids.
 */
#include "syntax/lang_definition.h"

namespace syntax {

const ContextDef* LangDefinition::find_context(std::string_view context_id) const {
  const auto it = context_by_id.find(std::string(context_id));
  // The pointer goes into `contexts`, so adding contexts later may invalidate it.
  return it == context_by_id.end() ? nullptr : &contexts[it->second];
}

std::vector<std::string> split_list(std::string_view list) {
  std::vector<std::string> items;
  while (!list.empty()) {
    const std::size_t cut = list.find(';');
    // With no ';' left, cut is npos and substr takes the whole rest; " a ; ;b" gives "a" and "b".
    std::string_view item = list.substr(0, cut);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\n' || item.front() == '\t'))
      item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\n' || item.back() == '\t'))
      item.remove_suffix(1);
    if (!item.empty()) items.emplace_back(item);
    if (cut == std::string_view::npos) break;
    list.remove_prefix(cut + 1);
  }
  return items;
}

std::string qualify(std::string_view lang, std::string_view id) {
  // A colon anywhere counts as qualified, so "x:y" comes back unchanged whatever `lang` is.
  if (id.find(':') != std::string_view::npos) return std::string(id);
  return std::string(lang) + ":" + std::string(id);
}

}  // namespace syntax

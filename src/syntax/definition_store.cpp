/*
 * Loads definitions through the given source on first request, keeps them, and resolves styles by
 * hopping from one definition to the next.
 */
#include "syntax/definition_store.h"

#include <utility>

#include "syntax/style_map.h"

namespace syntax {

DefinitionStore::DefinitionStore(Source source) : source_(std::move(source)) {}

const LangDefinition* DefinitionStore::find(std::string_view lang_id) const {
  // Held while source_ runs, so two threads cannot load the same id twice; source_ must not call
  // back into this store.
  const std::lock_guard lock(mutex_);
  if (const auto it = loaded_.find(lang_id); it != loaded_.end()) return it->second.get();
  std::optional<LangDefinition> read = source_(lang_id);
  // An unknown id is not remembered, so the source is asked again next time.
  if (!read) return nullptr;
  auto kept = std::make_unique<const LangDefinition>(std::move(*read));
  return loaded_.emplace(std::string(lang_id), std::move(kept)).first->second.get();
}

std::optional<TokenType> DefinitionStore::token_type(std::string_view qualified_style) const {
  std::string style(qualified_style);
  // The 16-link limit ends map-to chains that loop; an empty map-to ends the chain with no type.
  for (int link = 0; link < 16 && !style.empty(); ++link) {
    if (const auto type = token_type_for_style(style)) return type;
    const std::size_t colon = style.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const LangDefinition* lang = find(std::string_view(style).substr(0, colon));
    if (!lang) return std::nullopt;
    const auto it = lang->style_map_to.find(style.substr(colon + 1));
    if (it == lang->style_map_to.end()) return std::nullopt;
    style = it->second;
  }
  return std::nullopt;
}

}  // namespace syntax

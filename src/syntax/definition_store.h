#pragma once
// Reads language definitions on first use and keeps them for the life of the process.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "syntax/lang_definition.h"
#include "syntax/token_type.h"

namespace syntax {

class DefinitionStore {
 public:
  // Reads the definition of a language by id, or gives nothing when the id is unknown; throws
  // std::runtime_error when the definition is malformed.
  using Source = std::function<std::optional<LangDefinition>(std::string_view lang_id)>;

  explicit DefinitionStore(Source source);

  // nullptr when the id is unknown; throws std::runtime_error when the file is malformed.
  const LangDefinition* find(std::string_view lang_id) const;

  // Follows the map-to chain of a qualified style until the style table names it.
  std::optional<TokenType> token_type(std::string_view qualified_style) const;

 private:
  Source source_;
  mutable std::mutex mutex_;
  mutable std::map<std::string, std::unique_ptr<const LangDefinition>, std::less<>> loaded_;
};

}  // namespace syntax

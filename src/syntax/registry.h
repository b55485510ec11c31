#pragma once
// All lexer kinds: the embedded language definitions (parsed on first use) and the program's own
// rule lexers; lookup by id, by file name and by content.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/definition_store.h"
#include "syntax/language.h"

namespace syntax {

class Registry {
 public:
  static const Registry& instance();

  // A definition-file language ("c", "python3") or an own lexer ("text-with-comment",
  // "unix-config", "text"); nullptr when unknown.
  std::shared_ptr<const Language> by_id(std::string_view id) const;
  // The language whose file-name globs match the path's base name; nullptr when none does.
  std::shared_ptr<const Language> by_filename(std::string_view path) const;
  // Shebang, modeline, then the MIME type of the first 64 KiB; nullptr when none qualifies.
  std::shared_ptr<const Language> guess_by_content(std::string_view text) const;
  // The ids of the definition-file languages offered to users, sorted.
  std::vector<std::string> ids() const;

  const DefinitionStore& definitions() const { return store_; }

 private:
  Registry();
  std::shared_ptr<const Language> known(std::string_view id_or_name) const;

  DefinitionStore store_;
  mutable std::mutex mutex_;
  mutable std::map<std::string, std::shared_ptr<const Language>, std::less<>> languages_;
};

}  // namespace syntax

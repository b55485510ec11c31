#pragma once
// Expands the definition-file regex extensions into plain PCRE2 syntax:
//   \%{id}, \%{lang:id}  a define-regex, wrapped in a group with its own options
//   \%[ and \%]          keyword boundaries built from the file's keyword-char-class
// End-pattern references to the start match (\%{N@start}) are kept for `substitute_start_refs`.
#include <functional>
#include <string>
#include <string_view>

#include "syntax/lang_definition.h"
#include "syntax/regex.h"

namespace syntax {

// Finds a loaded definition by language id, loading it on demand; nullptr when unknown.
using DefinitionLookup = std::function<const LangDefinition*(std::string_view lang_id)>;

// Throws RegexError for a reference to an unknown define-regex or too deep a nesting.
std::string expand_pattern(std::string_view text, const LangDefinition& lang, const DefinitionLookup& lookup);

// The options a regex element compiles with in its file.
RegexOptions options_for(const RegexSource& source, const LangDefinition& lang);

bool has_start_refs(std::string_view pattern);

// Returns `pattern` with every \%{N@start} / \%{name@start} replaced by the escaped text of that
// group of the start match; `group_text` gives the text (empty when the group did not take part).
std::string substitute_start_refs(std::string_view pattern,
                                  const std::function<std::string(std::string_view group)>& group_text);

}  // namespace syntax

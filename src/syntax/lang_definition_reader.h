#pragma once
// Reads a language-definition file (XML). Only the build tool and tests need it: the program
// itself carries the definitions packed (lang_definition_packing.h).
#include <string_view>

#include "syntax/lang_definition.h"

namespace syntax {

// Throws std::runtime_error on malformed XML or a file that is no language definition.
LangDefinition parse_lang_definition(std::string_view xml);

}  // namespace syntax

#pragma once
// A parsed language definition as compact bytes: the program carries its definitions packed at
// build time, so a start unpacks the one it needs instead of parsing XML.
#include <string>
#include <string_view>

#include "syntax/lang_definition.h"

namespace syntax {

std::string pack_lang_definition(const LangDefinition& lang);

// Throws std::runtime_error when the bytes are not exactly one packed definition.
LangDefinition unpack_lang_definition(std::string_view packed);

}  // namespace syntax

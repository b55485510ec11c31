#pragma once
// The one table from language-definition styles to token types.
#include <optional>
#include <string_view>

#include "syntax/token_type.h"

namespace syntax {

// The token type for a fully qualified style id ("def:comment", "python:class-name") when the
// table names it; a style chain is resolved by asking for each link in turn.
std::optional<TokenType> token_type_for_style(std::string_view qualified_style);

}  // namespace syntax

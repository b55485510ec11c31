#pragma once
// The style class of a syntax token: the token prefix, then the token type's lower-case path.
#include <string>
#include <string_view>

#include "syntax/token_type.h"

namespace plok {

inline constexpr std::string_view TOKEN_PREFIX = "token";

// "comment.preproc" -> "token.comment.preproc"; the root path "" -> "token".
std::string token_style_class(std::string_view token_path);
std::string token_style_class(syntax::TokenType type);

}  // namespace plok

#pragma once
// The published Monokai colour scheme as data: token type -> style string, root first.
#include <string>
#include <utility>
#include <vector>

#include "syntax/token_type.h"

namespace syntax {

std::vector<std::pair<TokenType, std::string>> monokai_rules();

}  // namespace syntax

#pragma once
// Whole-text tokenisation, for printing a file highlighted.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/language.h"

namespace syntax {

// Calls `emit` with each token's type and its bytes of `utf8_text`, in order; each "\n" is a
// Text token of its own. The pieces add up to the whole text.
void tokenize(const Language& language, std::string_view utf8_text,
              const std::function<void(TokenType, std::string_view)>& emit);

std::vector<std::pair<TokenType, std::string>> tokenize(const Language& language, std::string_view utf8_text);

}  // namespace syntax

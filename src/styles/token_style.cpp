/*
 * Builds the class names that key the token style tables; both overloads end in the same code, so
 * their spellings agree.
 */
#include "styles/token_style.h"

namespace plok {

std::string token_style_class(std::string_view token_path) {
  std::string name(TOKEN_PREFIX);
  if (!token_path.empty()) {
    name.push_back('.');
    name.append(token_path);
  }
  return name;
}

std::string token_style_class(syntax::TokenType type) {
  return token_style_class(syntax::token_path(type));
}

}  // namespace plok

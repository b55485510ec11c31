#pragma once
// The program's own lexer kinds, defined from regex rules.
#include <memory>

#include "syntax/language.h"

namespace syntax {

// "#" and the rest of its line are a Comment, everything else Text.
std::shared_ptr<const Language> text_with_comment_lexer();

// Colon-separated fields as in the password and group files.
std::shared_ptr<const Language> unix_config_lexer();

// One Text token per line.
std::shared_ptr<const Language> plain_text_lexer();

}  // namespace syntax

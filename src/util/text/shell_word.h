#pragma once
// Paths shown in messages and in the commands we suggest, which users copy into a shell.
#include <string>
#include <string_view>

namespace plok {

// `text` with control characters in caret notation ("^[" for Escape), as print mode shows them.
std::string shown_text(std::string_view text);

// `path` as one shell word: unchanged when the shell takes it as it is, otherwise in single
// quotes; control characters in caret notation either way.
std::string shell_word(std::string_view path);

}  // namespace plok

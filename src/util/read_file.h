#pragma once
#include <string>

#include "tui/text/text.h"

namespace plok {

// The whole file as text: UTF-8, or Latin-1 when it is not valid UTF-8, with CR LF and lone CR
// turned into LF. A missing file reads as "". Other failures (permission, a directory) throw
// std::system_error.
tui::Text read_file(const std::string& path);

// The same, with a file that cannot be read counting as "".
tui::Text read_file_or_empty(const std::string& path);

}  // namespace plok

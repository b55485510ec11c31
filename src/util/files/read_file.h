#pragma once
#include <string>

#include "tui/text/text.h"

namespace plok {

// The whole file as text: UTF-8, or Latin-1 when it is not valid UTF-8, with CR LF and lone CR
// turned into LF. A missing file reads as "". Other failures (permission, a directory) throw
// std::system_error.
tui::Text read_file(const std::string& path);

// Whether the file's bytes, with line ends normalised, are exactly `text`'s, found without
// building a second copy: then read_file gives `text`. A file that is not valid UTF-8 (read_file
// decodes it as Latin-1) never matches. Throws like read_file.
bool file_holds_utf8_text(const std::string& path, const tui::Text& text);

// The same, with a file that cannot be read counting as "".
tui::Text read_file_or_empty(const std::string& path);

}  // namespace plok

#pragma once
// Guesses a language id from the start of a text: a shebang line, an editor modeline, then the
// MIME type libmagic gives, mapped through the definitions' MIME types.
#include <optional>
#include <string>
#include <string_view>

namespace syntax {

// The interpreter of a "#!" first line mapped to a language id ("#!/usr/bin/env python3" ->
// "python3"), when there is one.
std::optional<std::string> language_from_shebang(std::string_view text_head);

// A vim ("vim: set ft=sh:") or emacs ("-*- mode: python -*-") modeline in the first or last
// five lines, mapped to a language id or name as written.
std::optional<std::string> language_from_modeline(std::string_view text);

// libmagic's MIME type of the text ("text/x-c"), or nothing when unavailable.
std::optional<std::string> mime_type_of(std::string_view text_head);

}  // namespace syntax

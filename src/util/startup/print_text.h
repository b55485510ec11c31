#pragma once
// Print mode: the file, highlighted as the editor would highlight it, on standard output.
#include <ostream>
#include <string>

#include "tui/style/style.h"

namespace plok {

inline constexpr std::string_view FILE_DOES_NOT_EXIST_TEXT = "File does not exist.";

// Colours go to a terminal, or anywhere when CLICOLOR_FORCE is set to something other than "0";
// a non-empty NO_COLOR switches them off in every case. The variables are passed as found
// (nullptr when unset).
bool use_colour_for_output(bool output_is_terminal, const char* no_color, const char* clicolor_force);

// Writes the file to `out` followed by one line end; returns false (writing nothing) when the
// path names no regular file. Without colour, or when no highlighter lexer kind applies, the text
// is written unchanged, except that with `show_controls` (output to a terminal) control
// characters other than tab and line feed are shown as "^X", so a file cannot drive the terminal.
bool write_highlighted_file(const std::string& file_path, const tui::MergedStyle& style, std::ostream& out,
                            bool colour, bool show_controls = false);

// The whole mode on standard output; a path that names no regular file is reported and ends the
// process with status 1.
void print_text(const std::string& file_path, const tui::MergedStyle& style);

}  // namespace plok

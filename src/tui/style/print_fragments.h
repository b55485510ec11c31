#pragma once
// Writes styled fragments to a stream, e.g. standard output: with 256-colour SGR sequences when
// use_colour is set (the terminal is reset at the end), or as bare UTF-8 text.
#include <ostream>

#include "tui/style/fragment.h"
#include "tui/style/style.h"

namespace tui {

void print_fragments(const Fragments& fragments, const MergedStyle& style, std::ostream& out,
                     bool use_colour);

}  // namespace tui

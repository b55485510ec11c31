#pragma once
// Cut, copy and paste; without a selection cut and copy take the cursor's whole line.
#include <optional>
#include <string>

namespace plok {

void handle_cut();
void handle_copy();
// Without text: the clipboard's text. With text (a bracketed paste): that text, with every
// line end made "\n".
void handle_paste(const std::optional<std::u32string>& text = std::nullopt);

}  // namespace plok

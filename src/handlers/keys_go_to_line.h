#pragma once
// "Go to line": asks for a line or line:column and moves the cursor of the text there.
#include <optional>
#include <string>

namespace plok {

void handle_go_to_line();

// Moves the text's cursor to the place the answer names; returns why it cannot when the answer
// names none. Takes no undo point, so what can be redone stays.
std::optional<std::string> go_to_answer(const std::string& answer);

}  // namespace plok

#pragma once
// Refresh task: chooses the lexer again for the current path and text, and installs it only when
// its kind differs, so the highlighting state the text area built up is kept otherwise.
namespace plok::update_lexer {

// Copies its inputs under the state lock, chooses without it, and installs under it again.
void run();

}  // namespace plok::update_lexer

#pragma once
// The Help menu's commands and F12: the program's documents in scrollable dialogs, and the
// animated About box.
namespace plok {

// F12 and "Readme": a greeting with how to scroll and close, then the readme, as Markdown.
void handle_readme();
void handle_changelog();
void handle_license();
void handle_third_party_licenses();
// The mascot's frames, changing every half second until the box is closed.
void handle_about();

}  // namespace plok

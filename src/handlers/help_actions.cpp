/*
 * Opens the program's documents in scrollable dialogs and its About box, each command fetching its
 * content when called and each document getting a lexer to suit it.
 */
#include "handlers/help_actions.h"

#include <string>

#include "dialogs/show_message.h"
#include "dialogs/show_scrollable_dialog.h"
#include "lexers/lexer_kind.h"
#include "syntax/builtin_lexers.h"
#include "syntax/registry.h"
#include "util/documents/about_frames.h"
#include "util/documents/help_documents.h"

namespace plok {
namespace {

constexpr double ABOUT_FRAME_SECONDS = 0.5;

constexpr const char* README_HEADER =
    "\n"
    "    Congratulations, you made it to the help page!\n"
    "    You can scroll through this document using the page up/page down keys or the mouse wheel.\n"
    "    Press Esc to close this dialog.\n"
    "\n"
    "===========\n"
    "README.md\n"
    "\n";

tui::LineLexerPtr markdown_lexer() { return make_lexer(syntax::Registry::instance().by_id("markdown")); }

tui::LineLexerPtr plain_text_lexer() { return make_lexer(syntax::plain_text_lexer()); }

}  // namespace

// Header and readme are joined into one text, so the greeting scrolls away with the document and
// is coloured as Markdown too.
void handle_readme() { show_scrollable_dialog("Readme", README_HEADER + get_readme() + "\n", markdown_lexer()); }

void handle_changelog() { show_scrollable_dialog("Changelog", get_changelog(), markdown_lexer()); }

// Shown as plain text, so a "*" or "#" in the licence is not coloured as Markdown.
void handle_license() { show_scrollable_dialog("License", get_license(), plain_text_lexer()); }

void handle_third_party_licenses() {
  show_scrollable_dialog("third-party-licenses", get_third_party_licenses(), plain_text_lexer());
}

void handle_about() { show_message("About", get_about_frames(), ABOUT_FRAME_SECONDS); }

}  // namespace plok

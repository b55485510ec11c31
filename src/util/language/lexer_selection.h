#pragma once
// Which lexer highlights a file: decided from the path as typed and the text, in seven steps
// (SSH configuration, requirements lists, build-recipe endings, the ending table, the
// highlighter's file-name lookup, its guess by content, and finally the plain lexer).
#include <string>
#include <string_view>
#include <vector>

#include "tui/text/text.h"
#include "tui/widgets/line_lexer.h"

namespace plok {

// One row of the ending table: a lexer kind (highlighter id) and the endings that select it.
struct LexerAssignment {
  std::string_view kind;
  std::vector<std::string_view> endings;
};

// The rows in order; the first row with a matching ending wins.
const std::vector<LexerAssignment>& lexers_assignment();

// Highlighter ids of the lexer kinds the steps name.
inline constexpr std::string_view TEXT_WITH_COMMENT_KIND = "text-with-comment";
inline constexpr std::string_view UNIX_CONFIG_KIND = "unix-config";
inline constexpr std::string_view INI_KIND = "ini";
inline constexpr std::string_view BASH_KIND = "sh";

bool check_ssh_config_files(std::string_view filename);
bool check_requirements_txt(std::string_view filename);
bool check_yocto_endings(std::string_view filename);
// True when a line, trimmed of white space, is enclosed in "[" and "]" (lines split at every
// line-break kind).
bool check_ini_content(std::u32string_view text);

// The kind the ending table assigns to the path; "" when no row matches.
std::string_view kind_by_ending(std::string_view filename);

// The lexer value for `filename` (as typed: neither resolved nor reduced to its base name) and
// the whole text.
tui::LineLexerPtr guess_lexer_wrapper(std::string_view filename, const tui::Text& text);

}  // namespace plok

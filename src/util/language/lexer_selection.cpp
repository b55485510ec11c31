/*
 * Chooses the lexer for a file from its name and, where the name is not enough, from its text.
 * guess_lexer_wrapper tries the special name checks first, then the ending table through
 * kind_by_ending, then the registry by file name and last a guess by content. The order is part of
 * the result, since several steps would accept the same name.
 */
#include "util/language/lexer_selection.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "lexers/lexer_kind.h"
#include "syntax/registry.h"
#include "tui/text/chars.h"

namespace plok {
namespace {

constexpr std::array<std::string_view, 6> YOCTO_ENDINGS{".conf", ".conf.sample", ".bb", ".bbappend", ".bbclass", ".inc"};
constexpr std::array<std::string_view, 3> YOCTO_EXCLUSIONS{"resolv.conf", "cntlm.conf", ".tmux.conf"};

// The content guess looks at the start of a text (its MIME type, a shebang, a modeline) and at
// the last lines (a modeline); a sample spares converting a huge text every refresh cycle.
constexpr tui::Index CONTENT_SAMPLE_CHARS = 64 * 1024;

template <class Range>
bool ends_with_any(std::string_view s, const Range& endings) {
  return std::any_of(std::begin(endings), std::end(endings), [&](std::string_view e) { return s.ends_with(e); });
}

// Works on code points, so letters outside ASCII are lowered as well.
std::string lower_case(std::string_view utf8) {
  std::u32string text = tui::to_u32(utf8);
  for (char32_t& c : text) c = tui::to_lower(c);
  return tui::to_utf8(text);
}

// The path made absolute with symbolic links resolved; a part that does not exist stays as written.
std::string resolved_path(std::string_view filename) {
  namespace fs = std::filesystem;
  // The error_code overloads report failures without throwing. If no absolute path can be made,
  // the name is returned as typed; if resolving links fails, the absolute path is only tidied.
  std::error_code error;
  fs::path absolute = fs::absolute(fs::path(filename), error);
  if (error) return std::string(filename);
  const fs::path resolved = fs::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal().string() : resolved.string();
}

bool is_line_break(char32_t c) {
  switch (c) {
    case U'\n': case U'\r': case U'\v': case U'\f': case 0x1C: case 0x1D: case 0x1E: case 0x85:
    case 0x2028: case 0x2029:
      return true;
    default:
      return false;
  }
}

bool is_section_header(std::u32string_view line) {
  const auto first = std::find_if_not(line.begin(), line.end(), tui::is_whitespace);
  const auto last = std::find_if_not(line.rbegin(), line.rend(), tui::is_whitespace).base();
  // True for an empty or blank line; without this exit, `&*first` would dereference the end of the
  // line.
  if (first >= last) return false;
  const std::u32string_view trimmed(&*first, static_cast<std::size_t>(last - first));
  // "  [core] " is a header; "[core] # x" is not, because the bracket must be the last character.
  return trimmed.size() >= 2 && trimmed.front() == U'[' && trimmed.back() == U']';
}

std::string content_sample(const tui::Text& text) {
  // Up to 131072 characters the text is used whole. Beyond that the head and the tail, at most
  // 65536 each, cannot overlap.
  if (text.size() <= 2 * CONTENT_SAMPLE_CHARS) return text.to_utf8();
  const std::size_t rows = text.line_count();
  // The later of two starts wins, so the tail holds at most the last five rows and at most 65536
  // characters. With 200000 characters and those rows starting at 199800, it is 200 characters
  // long; one huge last row is cut.
  const tui::Index tail_start = std::max(text.line_start(rows > 5 ? rows - 5 : 0), text.size() - CONTENT_SAMPLE_CHARS);
  return text.utf8(0, CONTENT_SAMPLE_CHARS) + "\n" + text.utf8(tail_start, text.size() - tail_start);
}

tui::LineLexerPtr lexer_of_kind(std::string_view kind) { return make_lexer(syntax::Registry::instance().by_id(kind)); }

}  // namespace

// Endings are plain suffixes, not extensions: "/etc/passwd" matches "passwd". The first matching
// row wins, so the order counts: "CMakeLists.txt" must meet the cmake row before ".txt" in the
// text row. The rows live until the program ends, so views into them stay valid.
const std::vector<LexerAssignment>& lexers_assignment() {
  static const std::vector<LexerAssignment> rows{
      {UNIX_CONFIG_KIND, {"group", "passwd", "shadow"}},
      {BASH_KIND, {"bashrc", "profile", "interfaces", "hosts", ".uuu", ".ac", ".m4", ".env"}},
      {"c", {".c", ".h", ".c.in", ".h.in"}},
      {INI_KIND, {"gitconfig", "Cargo.lock"}},
      {TEXT_WITH_COMMENT_KIND,
       {"gitignore", "gitattributes", "commit_editmsg", "merge_msg", "git-rebase-todo", "fstab", ".netrc", "_netrc",
        ".conf", ".tmux"}},
      {"markdown", {"readme", "readme.md"}},
      {"groovy", {"jenkinsfile"}},
      {"makefile", {"Makefile", "build.ninja", "Makefile.in", "Makefile.am"}},
      {"cmake", {"cmakelists.txt", ".cmake"}},
      {"text", {".txt", ".text", "license", "changelog", "changes", "authors", "syslog", ".log"}},
      {"perl", {".pl", ".perl"}},
      {"yaml", {"clang-format"}},
      {"objc", {".pu", ".puml", ".plantuml"}},
      {"python3", {".spec"}},
  };
  return rows;
}

bool check_ssh_config_files(std::string_view filename) {
  // Compares the whole argument, so only the bare name matches here; a name with a directory goes
  // on to the test of the resolved path.
  if (filename == "ssh_config" || filename == "sshd_config") return true;
  const std::string resolved = resolved_path(filename);
  // Resolving first lets "config", opened from inside "/home/u/.ssh", match too.
  return resolved.starts_with("/home/") && resolved.ends_with("/.ssh/config");
}

bool check_requirements_txt(std::string_view filename) {
  // The word may stand anywhere in the path: "requirements/dev.txt" counts as well as
  // "requirements-dev.txt".
  return filename.find("requirements") != std::string_view::npos && filename.ends_with(".txt");
}

bool check_yocto_endings(std::string_view filename) {
  // Case matters here, unlike in kind_by_ending. The excluded names also end in ".conf" and would
  // pass without the second test; they fall through to the ending table.
  return ends_with_any(filename, YOCTO_ENDINGS) && !ends_with_any(filename, YOCTO_EXCLUSIONS);
}

// One section header on any line is enough. In "a\r\n[b]" the first line ends at 1, the next
// starts at 3, and "[b]" gives true.
bool check_ini_content(std::u32string_view text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto it = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), is_line_break);
    const std::size_t end = static_cast<std::size_t>(it - text.begin());
    if (is_section_header(text.substr(start, end - start))) return true;
    // Must come before the step below, which reads text[end].
    if (end == text.size()) break;
    // CR LF is one break.
    start = end + (text[end] == U'\r' && end + 1 < text.size() && text[end + 1] == U'\n' ? 2 : 1);
  }
  return false;
}

std::string_view kind_by_ending(std::string_view filename) {
  const std::string path = lower_case(filename);
  for (const LexerAssignment& row : lexers_assignment()) {
    for (const std::string_view ending : row.endings) {
      // Both sides are lowered because the table itself has mixed case, such as "Makefile" and
      // "Cargo.lock".
      if (path.ends_with(lower_case(ending))) return row.kind;
    }
  }
  return {};
}

tui::LineLexerPtr guess_lexer_wrapper(std::string_view filename, const tui::Text& text) {
  // Has to run before the table, where "requirements.txt" would match ".txt" and become plain
  // text.
  if (check_ssh_config_files(filename) || check_requirements_txt(filename)) return lexer_of_kind(TEXT_WITH_COMMENT_KIND);
  // Also ahead of the table, which lists ".conf" as text with comments. The whole text is searched
  // here, not a sample, since a section header may stand on any line.
  if (check_yocto_endings(filename)) return lexer_of_kind(check_ini_content(text.to_u32()) ? INI_KIND : BASH_KIND);
  if (const std::string_view kind = kind_by_ending(filename); !kind.empty()) return lexer_of_kind(kind);
  const syntax::Registry& registry = syntax::Registry::instance();
  if (auto language = registry.by_filename(filename)) return make_lexer(std::move(language));
  // Reached only when no name rule matched, so the sample is not built for the other files.
  return make_lexer(registry.guess_by_content(content_sample(text)));
}

}  // namespace plok

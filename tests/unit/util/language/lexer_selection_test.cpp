// The choice of lexer from the path as typed and the text, step by step.
#include <gtest/gtest.h>

#include <filesystem>

#include "lexers/lexer_kind.h"
#include "unit/util/temp_dir.h"
#include "util/language/lexer_selection.h"

namespace plok {
namespace {

namespace fs = std::filesystem;

// One row of the table: a path as typed, the text of the file, and the lexer the two must lead to.
struct SelectionCase {
  std::string path;
  std::string text;
  std::string kind;  // highlighter id; "" for the plain lexer
};

// GoogleTest finds this overload by argument-dependent lookup and names a failing row by its path;
// without it the parameter would be shown as raw bytes.
void PrintTo(const SelectionCase& c, std::ostream* out) { *out << '"' << c.path << '"'; }

// The empty fixture only carries the parameter type, so each row below runs and fails as a test of
// its own.
class LexerSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(LexerSelection, ChoosesTheKind) {
  const SelectionCase& c = GetParam();
  // The lexer comes back wrapped, so it is compared through its kind id; an empty id stands for
  // the plain lexer.
  EXPECT_EQ(lexer_kind(guess_lexer_wrapper(c.path, tui::Text(c.text))), c.kind);
}

// The section header sits on the second line with blanks around it, so it is found only if every
// line is looked at and trimmed.
const std::string INI_LINE = "x=1\n  [general]  \ny=2\n";

// The rows are grouped by the step that settles them, and a path that one step turns down falls
// through to the next. "local.conf" is "ini" with INI_LINE but "sh" when its only bracket line is
// a lone "[", while "NGINX.CONF" with the same INI_LINE misses the case-sensitive step 3 and is
// caught by the lower-cased table of step 4. Rows with empty text show that the name alone was
// enough, except for those that expect the plain lexer.
INSTANTIATE_TEST_SUITE_P(
    Steps, LexerSelection,
    ::testing::Values(
        // 1: SSH configuration, by the bare name or under a home directory.
        SelectionCase{"ssh_config", "", "text-with-comment"},
        SelectionCase{"sshd_config", "", "text-with-comment"},
        SelectionCase{"/home/nobody-here/.ssh/config", "", "text-with-comment"},
        SelectionCase{"/home/../etc/.ssh/config", "", ""},
        SelectionCase{"/etc/ssh/ssh_config", "", ""},
        // 2: requirements lists, case-sensitive.
        SelectionCase{"requirements-dev.txt", "", "text-with-comment"},
        SelectionCase{"requirements/base.txt", "", "text-with-comment"},
        SelectionCase{"Requirements.txt", "", "text"},
        SelectionCase{"requirements.TXT", "", "text"},
        // 3: build-recipe endings, INI or Bash by content; exclusions and capitals go on.
        SelectionCase{"local.conf", INI_LINE, "ini"},
        SelectionCase{"local.conf", "x=1\n[\n", "sh"},
        SelectionCase{"layer.bbappend", "[]", "ini"},
        SelectionCase{"recipes/x.inc", "A = \"[b]\"\n", "sh"},
        SelectionCase{"site.conf.sample", INI_LINE, "ini"},
        SelectionCase{"/etc/resolv.conf", INI_LINE, "text-with-comment"},
        SelectionCase{".tmux.conf", INI_LINE, "text-with-comment"},
        SelectionCase{"NGINX.CONF", INI_LINE, "text-with-comment"},
        // 4: the ending table, lower-cased, first row wins.
        SelectionCase{"CMakeLists.txt", "", "cmake"},
        SelectionCase{"x/build.cmake", "", "cmake"},
        SelectionCase{"README", "", "markdown"},
        SelectionCase{"readme.md", "", "markdown"},
        SelectionCase{"README.txt", "", "text"},
        SelectionCase{"GNUmakefile", "", "makefile"},
        SelectionCase{"build.ninja", "", "makefile"},
        SelectionCase{".bash_profile", "", "sh"},
        SelectionCase{"/etc/profile", "", "sh"},
        SelectionCase{"/etc/hosts", "", "sh"},
        SelectionCase{"/etc/passwd", "", "unix-config"},
        SelectionCase{"/etc/group", "", "unix-config"},
        SelectionCase{"configure.ac", "", "sh"},
        SelectionCase{"main.c", "", "c"},
        SelectionCase{"config.h.in", "", "c"},
        SelectionCase{"x.h", "", "c"},
        SelectionCase{".gitconfig", "", "ini"},
        SelectionCase{"Cargo.lock", "", "ini"},
        SelectionCase{".gitignore", "", "text-with-comment"},
        SelectionCase{"COMMIT_EDITMSG", "", "text-with-comment"},
        SelectionCase{"Jenkinsfile", "", "groovy"},
        SelectionCase{"LICENSE", "", "text"},
        SelectionCase{"run.log", "", "text"},
        SelectionCase{"script.pl", "", "perl"},
        SelectionCase{".clang-format", "", "yaml"},
        SelectionCase{"diagram.puml", "", "objc"},
        SelectionCase{"package.spec", "", "python3"},
        // 5: the highlighter's file-name lookup.
        SelectionCase{"tool.py", "", "python3"},
        SelectionCase{"src/main.rs", "", "rust"},
        // 6: the guess by content when no name decides.
        SelectionCase{"run-me", "#!/bin/bash\necho hi\n", "sh"},
        SelectionCase{"tool", "#!/usr/bin/env python3\nprint(1)\n", "python3"},
        // 7: nothing decides.
        SelectionCase{"notes", "just some words\n", ""},
        SelectionCase{"empty", "", ""}));

// The typed path does not begin with /home; only following the link "h" shows that it lies under a
// home directory. The user directory "nobody-here" need not exist for this to work.
TEST(LexerSelection, HomeSshConfigReachedThroughASymbolicLink) {
  // The link needs a real /home to point at, so the test is skipped where there is none.
  if (!fs::is_directory("/home")) GTEST_SKIP() << "no /home here";
  const TempDir temp;
  const fs::path dir = temp.path();
  fs::create_symlink("/home", dir / "h");
  const std::string through_link = (dir / "h" / "nobody-here" / ".ssh" / "config").string();
  EXPECT_TRUE(check_ssh_config_files(through_link));
  EXPECT_EQ(lexer_kind(guess_lexer_wrapper(through_link, tui::Text())), "text-with-comment");
  // The same tail without the link stays inside the temporary directory, so ".ssh/config" by
  // itself is not enough.
  EXPECT_FALSE(check_ssh_config_files((dir / "nobody-here" / ".ssh" / "config").string()));
}

// A text and whether one of its lines, once trimmed, is a bracketed section header.
struct IniCase {
  std::u32string text;
  bool ini;
};

TEST(CheckIniContent, SplitsAtEveryLineBreakKind) {
  // A header must fill its line, so "x = [s]" and "[s] = x" fail while "[]" passes. U+2027 is the
  // code point just before the line separator U+2028 and must not split. The literal "\x1d" is
  // closed before "b" because b is a hex digit and would otherwise be read as part of the escape.
  const std::vector<IniCase> cases{
      {U"a\n[s]\nb", true},      {U"a\r[s]\rb", true},      {U"a\r\n[s]\r\nb", true},
      {U"a\v[s]\vb", true},      {U"a\f[s]\fb", true},      {U"a\x1c[s]\x1d" U"b", true},
      {U"a\x1e[s]", true},       {U"a\u0085[s]", true},     {U"a\u2028[s]", true},
      {U"a\u2029[s]", true},     {U"x = [s]", false},       {U"[s] = x", false},
      {U"\t [s] \u3000", true},  {U"[]", true},             {U"[", false},
      {U"]", false},             {U"", false},              {U"a\u2027[s]", false},
  };
  for (const IniCase& c : cases) EXPECT_EQ(check_ini_content(c.text), c.ini) << tui::to_utf8(c.text);
}

// The order is part of the behaviour, since the first matching row wins: "CMakeLists.txt" is
// "cmake" only because that row comes before "text", which takes names such as "README.txt".
// Moving a row can change the lexer of a name that fits two rows.
TEST(LexersAssignment, RowsInTheirOrder) {
  std::vector<std::string_view> kinds;
  for (const LexerAssignment& row : lexers_assignment()) kinds.push_back(row.kind);
  EXPECT_EQ(kinds, (std::vector<std::string_view>{"unix-config", "sh", "c", "ini", "text-with-comment", "markdown",
                                                  "groovy", "makefile", "cmake", "text", "perl", "yaml", "objc",
                                                  "python3"}));
}

}  // namespace
}  // namespace plok

// Finding the repository of a file and its path inside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "unit/util/temp_dir.h"
#include "util/git/git_helper.h"

namespace plok {
namespace {

namespace fs = std::filesystem;

TEST(GitHelper, NearestDirectoryWithAGitEntryIsTheRepository) {
  TempDir dir;
  // Resolves links in the temporary path first, so the expected strings hold whether or not the
  // search resolves them.
  const std::string root = fs::canonical(dir.path()).string();
  fs::create_directories(root + "/outer/.git");
  fs::create_directories(root + "/outer/inner/deep");
  // A ".git" that is a plain file must count like a directory. Otherwise the search from
  // inner/deep would go on up to outer.
  dir.write("outer/inner/.git", "gitdir: ../.git/modules/inner\n");  // a submodule's ".git" file
  fs::create_directories(root + "/elsewhere");

  EXPECT_EQ(find_git_dir(root + "/outer/inner/deep/file.txt"), root + "/outer/inner");
  EXPECT_EQ(find_git_dir(root + "/outer/file.txt"), root + "/outer");
  EXPECT_EQ(find_git_dir(root + "/outer/missing-dir/file.txt"), root + "/outer")
      << "missing directories are passed over";
  // Holds as long as no directory above the temporary one has a ".git" entry.
  EXPECT_EQ(find_git_dir(root + "/elsewhere/file.txt"), "");
}

TEST(GitHelper, RelativePathBelowTheRepository) {
  EXPECT_EQ(relative_path_in_repository("/home/ann/repo/src/a.c", "/home/ann/repo"), "src/a.c");
  EXPECT_EQ(relative_path_in_repository("/home/ann/repository/a.c", "/home/ann/repo"), "/home/ann/repository/a.c")
      << "a longer name is not the repository";
  EXPECT_EQ(relative_path_in_repository("/a.c", "/"), "/a.c") << "a repository at / keeps the whole path";
}

TEST(GitHelper, FilterNamesAreReadAsRawBytes) {
  using namespace std::string_literals;
  // Entries end in NUL, and a newline parts the key from its value, as git config -z prints them.
  // The s suffix keeps the embedded NULs, which would otherwise end the string at the first one.
  const std::string config =
      "filter.lfs.clean\ngit-lfs clean -- %f\0filter.lfs.required\ntrue\0filter.a.b.process\nrun me\0"
      "filter.zz.note\n\xFF\xFE\0filter.a=b.clean\nx\0filter..smudge\ny\0filter.x\0filter.lfs.smudge\n"
      "git-lfs smudge\0filter.\xC3(.clean\nz\0"s;
  // A name is what stands between the first and the last dot, so filter.a.b.process gives "a.b"
  // and filter..smudge gives an empty name. "filter.x" has a single dot and gives none. "lfs"
  // occurs in three entries but is listed once, at its first place.
  EXPECT_EQ(filter_names(config), (std::vector<std::string>{"lfs", "a.b", "zz", "a=b", "", "\xC3("}))
      << "names may hold dots, '=', invalid UTF-8 or nothing at all";
}

// The variables as a map, to look settings up by key.
std::map<std::string, std::string> settings_of(const GitEnvironment& environment) {
  std::map<std::string, std::string> variables(environment.begin(), environment.end());
  std::map<std::string, std::string> settings;
  // Counts up from 0 and stops at the first missing number, so it finds nothing in an environment
  // whose settings start higher.
  for (int i = 0; variables.contains("GIT_CONFIG_KEY_" + std::to_string(i)); ++i) {
    settings[variables["GIT_CONFIG_KEY_" + std::to_string(i)]] = variables["GIT_CONFIG_VALUE_" + std::to_string(i)];
  }
  return settings;
}

TEST(GitHelper, AutomaticCallsSwitchOffEveryWayToRunAProgram) {
  // Two general settings and four for each of the two filter names make the count of 10.
  // "required" is switched off too, since Git treats a required filter that does not run as an
  // error. A name with '=' fits here because key and value travel in separate variables.
  const GitEnvironment environment = git_environment(GitCall::Automatic, GitGuard{{"a=b", ""}}, 0);
  const std::map<std::string, std::string> variables(environment.begin(), environment.end());
  const std::map<std::string, std::string> expected{
      {"core.fsmonitor", "false"},     {"core.hooksPath", "/dev/null"}, {"filter.a=b.clean", ""},
      {"filter.a=b.smudge", ""},       {"filter.a=b.process", ""},      {"filter.a=b.required", "false"},
      {"filter..clean", ""},           {"filter..smudge", ""},          {"filter..process", ""},
      {"filter..required", "false"}};
  EXPECT_EQ(settings_of(environment), expected);
  EXPECT_EQ(variables.at("GIT_CONFIG_COUNT"), "10");
  EXPECT_EQ(variables.at("GIT_ALLOW_PROTOCOL"), "") << "no transport, so no lazy fetch";
  EXPECT_EQ(variables.at("GIT_LITERAL_PATHSPECS"), "1");
}

TEST(GitHelper, SettingsFollowThoseTheEditorInherits) {
  // The 3 is the number of settings already inherited. The new ones take the numbers 3 and 4, and
  // the count becomes 5 so that Git reads old and new together.
  const GitEnvironment environment = git_environment(GitCall::Automatic, GitGuard{}, 3);
  const std::map<std::string, std::string> variables(environment.begin(), environment.end());
  EXPECT_EQ(variables.at("GIT_CONFIG_KEY_3"), "core.fsmonitor");
  EXPECT_FALSE(variables.contains("GIT_CONFIG_KEY_0")) << "the inherited settings stay as they are";
  EXPECT_EQ(variables.at("GIT_CONFIG_COUNT"), "5");
}

TEST(GitHelper, AConfirmedRestoreKeepsFiltersAndTransportButRunsNoHookOrMonitor) {
  // The guard names a filter, yet no filter setting may appear in the result: a confirmed call has
  // to leave "lfs" working.
  const GitEnvironment environment = git_environment(GitCall::UserConfirmed, GitGuard{{"lfs"}}, 0);
  const std::map<std::string, std::string> variables(environment.begin(), environment.end());
  const std::map<std::string, std::string> expected{{"core.fsmonitor", "false"}, {"core.hooksPath", "/dev/null"}};
  EXPECT_EQ(settings_of(environment), expected);
  EXPECT_FALSE(variables.contains("GIT_ALLOW_PROTOCOL"));
  EXPECT_EQ(variables.at("GIT_LITERAL_PATHSPECS"), "1");
}

// A bare colon in front would turn "0:foo" into ":0:foo" and "/x" into ":/x", and Git gives both
// of those another meaning.
TEST(GitHelper, TheIndexCopyIsNamedWithItsStage) {
  EXPECT_EQ(index_copy_name("0:foo"), ":0:0:foo") << "not stage 0 of foo";
  EXPECT_EQ(index_copy_name("/x"), ":0:/x") << "not a search of commit messages";
}

}  // namespace
}  // namespace plok

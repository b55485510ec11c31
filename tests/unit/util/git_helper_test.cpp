// Finding the repository of a file and its path inside it.
#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.h"
#include "util/git_helper.h"

namespace plok {
namespace {

namespace fs = std::filesystem;

// The search climbs from the file's own directory and stops at the first one that holds a ".git"
// entry, whether that is a directory or a plain file, so "inner" hides "outer" for files below it.
TEST(GitHelper, NearestDirectoryWithAGitEntryIsTheRepository) {
  TempDir dir;
  // Links in the temporary path are resolved up front, so the expected strings compare equal even
  // if the search returns resolved paths.
  const std::string root = fs::canonical(dir.path()).string();
  fs::create_directories(root + "/outer/.git");
  fs::create_directories(root + "/outer/inner/deep");
  dir.write("outer/inner/.git", "gitdir: ../.git/modules/inner\n");  // a submodule's ".git" file
  fs::create_directories(root + "/elsewhere");

  EXPECT_EQ(find_git_dir(root + "/outer/inner/deep/file.txt"), root + "/outer/inner");
  EXPECT_EQ(find_git_dir(root + "/outer/file.txt"), root + "/outer");
  EXPECT_EQ(find_git_dir(root + "/outer/missing-dir/file.txt"), root + "/outer")
      << "missing directories are passed over";
  // An empty string means no repository, which holds only while no directory above the temporary
  // one has a ".git" entry.
  EXPECT_EQ(find_git_dir(root + "/elsewhere/file.txt"), "");
}

TEST(GitHelper, RelativePathBelowTheRepository) {
  EXPECT_EQ(relative_path_in_repository("/home/ann/repo/src/a.c", "/home/ann/repo"), "src/a.c");
  EXPECT_EQ(relative_path_in_repository("/home/ann/repository/a.c", "/home/ann/repo"), "/home/ann/repository/a.c")
      << "a longer name is not the repository";
  EXPECT_EQ(relative_path_in_repository("/a.c", "/"), "/a.c") << "a repository at / keeps the whole path";
}

TEST(GitHelper, AutomaticCallsSwitchConfiguredFiltersOff) {
  // The name is what stands between "filter." and the last dot of the key, so "filter.a.b.process"
  // gives "a.b". Three lfs keys give one entry, in order of first appearance, and the bare
  // "filter.x" gives none.
  const std::string config =
      "filter.lfs.clean git-lfs clean -- %f\nfilter.lfs.required true\nfilter.a.b.process run me\n"
      "filter.lfs.smudge git-lfs smudge\nfilter.x\n";
  const auto names = filter_names(config);
  EXPECT_EQ(names, (std::vector<std::string>{"lfs", "a.b"}));
  const auto argv = git_argv({"status"}, GitCall::Automatic, {"lfs"});
  // The overrides stand before "status" because git takes its global -c options ahead of the
  // subcommand.
  const std::vector<std::string> expected{"git", "-c", "core.fsmonitor=false", "-c", "filter.lfs.clean=",
                                          "-c", "filter.lfs.smudge=", "-c", "filter.lfs.process=",
                                          "-c", "filter.lfs.required=false", "status"};
  EXPECT_EQ(argv, expected);
  // A call the user confirmed gets no overrides, even when filter names are passed.
  EXPECT_EQ(git_argv({"checkout"}, GitCall::UserConfirmed, {"lfs"}), (std::vector<std::string>{"git", "checkout"}));
}

TEST(GitHelper, AutomaticCallsSwitchTheMonitorHookOff) {
  EXPECT_EQ(git_argv({"status"}), (std::vector<std::string>{"git", "-c", "core.fsmonitor=false", "status"}));
  EXPECT_EQ(git_argv({"checkout", "--", "a b"}, GitCall::UserConfirmed),
            (std::vector<std::string>{"git", "checkout", "--", "a b"}));
}

}  // namespace
}  // namespace plok

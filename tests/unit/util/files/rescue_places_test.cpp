/*
 * Checks where a rescue copy of a file goes: beside the file, or under a hashed name in a fallback
 * folder. The folder's path comes from XDG_STATE_HOME or HOME, which belong to the whole process,
 * so the fixture tidies them after each test. Further tests cover making that folder with
 * owner-only permissions and listing the rescue files already present. The path tests work on
 * names alone and need none of the files to exist.
 */
#include "util/files/rescue_places.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "unit/util/temp_dir.h"

namespace plok {
namespace {

namespace fs = std::filesystem;

class RescuePlacesTest : public ::testing::Test {
 protected:
  // Runs even after a failed assertion, so variables set by one test do not reach the next.
  void TearDown() override {
    ::unsetenv("XDG_STATE_HOME");
    if (home_) ::setenv("HOME", home_->c_str(), 1);
  }
  // Keeps the old value as a copy, since setenv may invalidate the pointer from getenv. Call it
  // once per test: a second call would save the first test value as the old one.
  void set_home(const std::string& home) {
    if (const char* old = std::getenv("HOME")) home_ = old;
    ::setenv("HOME", home.c_str(), 1);
  }

  std::optional<std::string> home_;
};

TEST_F(RescuePlacesTest, TheFolderFollowsXdgStateHomeElseTheHome) {
  set_home("/home/someone");
  EXPECT_EQ(rescue_places("/a/notes.txt").fallback_folder, "/home/someone/.local/state/plok/rescue");
  ::setenv("XDG_STATE_HOME", "relative/is/ignored", 1);
  EXPECT_EQ(rescue_places("/a/notes.txt").fallback_folder, "/home/someone/.local/state/plok/rescue");
  ::setenv("XDG_STATE_HOME", "/state", 1);
  const RescuePlaces places = rescue_places("/a/notes.txt");
  EXPECT_EQ(places.beside, "/a/notes.txt.save");
  EXPECT_EQ(places.fallback_folder, "/state/plok/rescue");
  // The first 8 bytes of the path's SHA-256: earlier releases' rescue files keep their names.
  EXPECT_EQ(places.fallback, "/state/plok/rescue/notes.txt-b4449bfa7a371f08.save");
}

TEST_F(RescuePlacesTest, FallbackNamesAreOwnPerPathAndFitTheLimit) {
  ::setenv("XDG_STATE_HOME", "/state", 1);
  const std::string a = rescue_places("/a/notes.txt").fallback;
  EXPECT_NE(a, rescue_places("/b/notes.txt").fallback);
  // The path is normalised to /a/notes.txt before it is hashed, so both spellings give one name.
  EXPECT_EQ(a, rescue_places("/a/./x/../notes.txt").fallback) << "the same file, however it is named";
  // With "-", 16 hex digits and ".save" added, a 255-byte name would come to 277 bytes, so the
  // original part has to be cut. The result may have at most 251 bytes, which leaves room for a
  // numbered ending such as ".999".
  const std::string longest = rescue_places("/a/" + std::string(255, 'n')).fallback;
  const std::string name = fs::path(longest).filename().string();
  EXPECT_LE(name.size() + std::string(".999").size(), 255u) << name;
  EXPECT_TRUE(name.ends_with(".save"));
}

TEST_F(RescuePlacesTest, TheFolderIsMadePrivateAndMustBeOurs) {
  const TempDir dir;
  const std::string folder = dir / "state/plok/rescue";
  ASSERT_TRUE(make_fallback_folder(folder));
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  // Opens the existing folder to everyone, so the next call has to tighten its mode and not merely
  // find it there.
  fs::permissions(folder, fs::perms::all);
  EXPECT_TRUE(make_fallback_folder(folder));
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u) << "closed again";

  fs::create_directory(dir / "elsewhere");
  // The link leads to a directory the test itself made, so being a link is the reason left for
  // refusing it.
  fs::create_directory_symlink(dir / "elsewhere", dir / "linked");
  EXPECT_FALSE(make_fallback_folder(dir / "linked")) << "a symbolic link is not our folder";
}

TEST_F(RescuePlacesTest, RescueFilesAreListedNewestFirst) {
  const TempDir dir;
  const auto now = fs::file_time_type::clock::now();
  int age = 0;
  for (const char* name : {"notes.txt.save.2", "notes.txt.save", "notes.txt.save.10"}) {
    // Each name is a minute older than the one before: ".2" one minute, no number two, ".10"
    // three. That order is neither alphabetical nor numeric, so the listing has to go by time.
    fs::last_write_time(dir.write(name, "x"), now - std::chrono::minutes(++age));
  }
  // These two are written last and are the newest, so they would head the list if their endings
  // were accepted.
  dir.write("notes.txt.save.old", "not a rescue file");
  dir.write("notes.txt.saved", "nor this");
  EXPECT_EQ(rescue_files(dir / "notes.txt.save"),
            (std::vector<std::string>{dir / "notes.txt.save.2", dir / "notes.txt.save", dir / "notes.txt.save.10"}));
}

}  // namespace
}  // namespace plok

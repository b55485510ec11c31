// The text written beside the file, or in the rescue folder, when the program is told to end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../util/temp_dir.h"
#include "editing_case.h"
#include "globals.h"
#include "handlers/unsaved_work.h"

namespace plok {
namespace {

using testing::FakeScreen;

// Works with two temporary folders, one for the edited file and one standing in for the user's
// state folder, so that rescued texts land where the test can look.
class UnsavedWorkFile : public ::testing::Test {
 protected:
  void SetUp() override {
    globals.read_only = false;
    globals.saved_text = tui::Text("saved\n");
    globals.file_path = dir / "notes.txt";
    ::setenv("XDG_STATE_HOME", state.path().c_str(), 1);
  }
  void TearDown() override {
    globals.read_only = false;
    ::unsetenv("XDG_STATE_HOME");
  }
  // Works out the places anew at each call, so a test may change file_path after the setup.
  std::optional<std::string> save() const { return save_unsaved_work(rescue_places(globals.file_path)); }

  TempDir dir;
  TempDir state;
};

TEST_F(UnsavedWorkFile, WritesOnlyWhatIsUnsavedAndWritable) {
  // Equals saved_text, so there is nothing to rescue.
  FakeScreen same("saved\n|");
  EXPECT_EQ(save(), std::nullopt);
  FakeScreen changed("changed|");
  globals.read_only = true;
  EXPECT_EQ(save(), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(UnsavedWorkFile, TakesTheFirstFreeName) {
  dir.write("notes.txt.save", "a");
  dir.write("notes.txt.save.1", "b");
  FakeScreen screen("changed|");
  // The plain .save name and .save.1 are taken, so the number goes up to 2 and neither file is
  // overwritten.
  EXPECT_EQ(save(), dir / "notes.txt.save.2");
}

TEST_F(UnsavedWorkFile, WhatCannotGoBesideTheFileGoesToTheRescueFolder) {
  // The folder gone does not exist, which rules out the place beside the file.
  globals.file_path = dir / "gone/notes.txt";
  FakeScreen screen("changed|");
  const auto written = save();
  ASSERT_TRUE(written);
  // Only the start of the name is fixed; what follows the dash is left open.
  EXPECT_TRUE(written->starts_with(state / "plok/rescue/notes.txt-")) << *written;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(UnsavedWorkFile, AFailedWriteLeavesNothing) {
  globals.file_path = dir / "gone/notes.txt";
  // A plain file in the folder's place keeps the rescue folder from being created, so the second
  // place fails as well.
  state.write("plok", "a file where the folder should be");
  FakeScreen screen("changed|");
  EXPECT_EQ(save(), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace plok

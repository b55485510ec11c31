// The text written beside the file when the program is told to end.
#include <gtest/gtest.h>

#include <filesystem>

#include "../util/temp_dir.h"
#include "editing_case.h"
#include "globals.h"
#include "handlers/unsaved_work.h"

namespace plok {
namespace {

using testing::FakeScreen;

class UnsavedWorkFile : public ::testing::Test {
 protected:
  void SetUp() override {
    globals.read_only = false;
    globals.saved_text = tui::Text("saved\n");
    globals.file_path = dir / "notes.txt";
  }
  void TearDown() override { globals.read_only = false; }

  TempDir dir;
};

TEST_F(UnsavedWorkFile, WritesOnlyWhatIsUnsavedAndWritable) {
  FakeScreen same("saved\n|");
  EXPECT_EQ(save_unsaved_work(), std::nullopt);
  FakeScreen changed("changed|");
  globals.read_only = true;
  EXPECT_EQ(save_unsaved_work(), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(UnsavedWorkFile, TakesTheFirstFreeName) {
  dir.write("notes.txt.save", "a");
  dir.write("notes.txt.save.1", "b");
  FakeScreen screen("changed|");
  EXPECT_EQ(save_unsaved_work(), dir / "notes.txt.save.2");
}

TEST_F(UnsavedWorkFile, AFailedWriteLeavesNothing) {
  globals.file_path = dir / "gone/notes.txt";
  FakeScreen screen("changed|");
  EXPECT_EQ(save_unsaved_work(), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace plok

/*
 * Saves the main text to a real file in a temporary folder and checks the file's bytes, the text
 * on the screen and the globals together. A save tidies the text, writes it, and then has the
 * buffer and saved_text agree with the file. When the write fails, an error message comes back and
 * none of that state may change. The fixture resets the globals before each test, because the save
 * reads its path, git state and read-only flag from them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../util/temp_dir.h"
#include "editing_case.h"
#include "globals.h"
#include "handlers/keys_save_file.h"

namespace plok {
namespace {

using testing::FakeScreen;
using testing::render_marked;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened also gives an
// empty string, so callers expecting an empty file must check that it exists.
std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class SaveFile : public ::testing::Test {
 protected:
  void SetUp() override {
    globals.read_only = false;
    // An untracked file has all its lines tidied; tests about git's lines turn this off.
    globals.git_untracked = true;
    globals.git_status_by_line.clear();
    // Differs from the texts saved below, so an update that was missed, or made after a failure,
    // shows up.
    globals.saved_text = tui::Text("old");
    globals.save_in_progress = false;
    globals.file_path = dir / "file.txt";
  }

  TempDir dir;
};

TEST_F(SaveFile, WritesTheTidiedTextAndRestoresTheCursorByRowAndColumn) {
  struct Case { const char* before; const char* after; };
  // Positions are kept by row and column, since offsets shift when blanks above them go. In the
  // fifth case the anchor moves from offset 7 to 5 yet stays at row 2, column 1. A column beyond
  // the shortened line is cut back to its end: 4 becomes 2 in the first case.
  const Case cases[] = {
      {"ab  |\ncd", "ab|\ncd\n"},          // cursor in the stripped tail ends at the new line end
      {"ab  \nc|d  ", "ab\nc|d\n"},        // a later line keeps its row and column
      {"x\n   |\ny", "x\n|\ny\n"},         // a blank-only line
      {"héllo wörld\t|", "héllo wörld|\n"}, // UTF-8 written as is
      {"a  \nb\nc^de|f", "a\nb\nc^de|f\n"},   // a selection below a tidied line stays on its characters
      {"a  \nb\nc|de^f", "a\nb\nc|de^f\n"},   // also with the anchor after the cursor
      {"ab  ^\ncd|", "ab^\ncd|\n"},            // an anchor in a stripped tail ends at the line end
  };
  for (const auto& c : cases) {
    FakeScreen screen(c.before);
    ASSERT_EQ(save_main_text(), std::nullopt) << c.before;
    EXPECT_EQ(render_marked(screen.main), c.after) << c.before;
    const std::string written = screen.main.text().to_utf8();
    EXPECT_EQ(read_bytes(globals.file_path), written) << c.before;
    EXPECT_EQ(globals.saved_text.to_utf8(), written) << c.before;
    EXPECT_FALSE(globals.save_in_progress);
  }
}

TEST_F(SaveFile, LinesGitHoldsAreWrittenUnchanged) {
  globals.git_untracked = false;
  // Line numbers start at 0, so 2 marks the third line, the one that loses its blank. The unmarked
  // last line gets no line break.
  globals.git_status_by_line = {{2, "<modified>~</modified>"}};
  FakeScreen screen("a \nb \nc |\nd");
  ASSERT_EQ(save_main_text(), std::nullopt);
  EXPECT_EQ(read_bytes(globals.file_path), "a \nb \nc\nd");
}

TEST_F(SaveFile, EmptyTextWritesAnEmptyFile) {
  FakeScreen screen("|");
  ASSERT_EQ(save_main_text(), std::nullopt);
  // Needed because read_bytes gives an empty string for a missing file too.
  ASSERT_TRUE(std::filesystem::exists(globals.file_path));
  EXPECT_EQ(read_bytes(globals.file_path), "");
  EXPECT_EQ(globals.saved_text.to_utf8(), "");
}

TEST_F(SaveFile, ReplacesAnExistingFileKeepingItsPermissionBits) {
  // The old content is longer than the new, so any part of it left in the file would show in the
  // comparison.
  dir.write("file.txt", "a much longer old content\nwith two lines\n");
  ::chmod(globals.file_path.c_str(), 0640);

  FakeScreen screen("new|");
  ASSERT_EQ(save_main_text(), std::nullopt);

  struct stat after {};
  ::stat(globals.file_path.c_str(), &after);
  EXPECT_EQ(read_bytes(globals.file_path), "new\n");
  // The mask drops the file type and keeps the nine permission bits.
  EXPECT_EQ(after.st_mode & 0777, 0640u);
}

TEST_F(SaveFile, ReadOnlyDoesNothing) {
  globals.read_only = true;
  FakeScreen screen("ab  |");
  // The same result as a successful save, so the checks below have to show that nothing was
  // written.
  EXPECT_EQ(save_main_text(), std::nullopt);
  EXPECT_EQ(render_marked(screen.main), "ab  |");
  EXPECT_FALSE(std::filesystem::exists(globals.file_path));
  EXPECT_EQ(globals.saved_text.to_utf8(), "old");
}

// A failed write leaves everything as it was: the text (untidied), the cursor and saved_text.
void expect_untouched_after_failure(const FakeScreen& screen) {
  // Callers must load exactly this text, whose trailing blanks reveal tidying that was not taken
  // back.
  EXPECT_EQ(render_marked(screen.main), "ab  |\ncd");
  EXPECT_EQ(globals.saved_text.to_utf8(), "old");
  EXPECT_FALSE(globals.save_in_progress);
}

TEST_F(SaveFile, RemovedDirectoryReportsWhy) {
  globals.file_path = dir / "gone/file.txt";
  FakeScreen screen("ab  |\ncd");
  const auto error = save_main_text();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, "No such file or directory");
  expect_untouched_after_failure(screen);
}

TEST_F(SaveFile, FullDiskReportsWhy) {
  // On Linux this device can be opened, but writing to it fails for lack of space, so the error
  // appears only after the open.
  globals.file_path = "/dev/full";
  FakeScreen screen("ab  |\ncd");
  const auto error = save_main_text();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, "No space left on device");
  expect_untouched_after_failure(screen);
}

TEST_F(SaveFile, ReadOnlyDirectoryReportsWhy) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  // Without write permission on the folder, the new file cannot be created in it.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  FakeScreen screen("ab  |\ncd");
  const auto error = save_main_text();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, "Permission denied");
  expect_untouched_after_failure(screen);
}

}  // namespace
}  // namespace plok

// The refresh loop's check for a file changed by another program, and the dialog's two answers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "../handlers/editing_case.h"
#include "../util/temp_dir.h"
#include "background_update/tasks/check_for_external_changes.h"
#include "globals.h"
#include "handlers/keys_save_file.h"
#include "tui/app/application.h"
#include "util/files/read_file.h"

namespace plok {
namespace {

using testing::FakeScreen;
using testing::render_marked;

// The disk, globals.saved_text and the text on the fake screen are set separately, so a test can
// make any two of them disagree and see whether the check asks.
class ExternalChanges : public ::testing::Test {
 protected:
  void SetUp() override {
    globals.read_only = false;
    globals.save_in_progress = false;
    globals.git_untracked = true;
    globals.git_status_by_line.clear();
    globals.file_path = dir / "notes.txt";
    globals.file_name = "notes.txt";
  }
  // The globals outlive the fixture, so the saved text is cleared for whichever test runs next.
  void TearDown() override { globals.saved_text = tui::Text(); }

  // Opens `content` as the editor would at start.
  void open(const std::string& content, std::string_view marked_text) {
    write(content);
    globals.saved_text = tui::Text(content);
    // `|` marks the cursor. The marked text may differ from `content`, which starts the test with
    // unsaved edits.
    screen.emplace(marked_text);
  }
  // The temporary stream closes at the end of the statement, so the bytes have been handed to the
  // file system before the next check.
  void write(const std::string& content) const { std::ofstream(globals.file_path, std::ios::binary) << content; }
  // Runs one check; true when it handed a dialog to the application.
  bool check_shows_dialog() {
    check.run();
    // The dialog arrives as a posted task. Draining the whole queue keeps a leftover task from
    // being counted by the next call.
    bool shown = false;
    while (app.run_posted_task()) shown = true;
    return shown;
  }

  TempDir dir;
  tui::Application app;
  std::optional<FakeScreen> screen;
  CheckForExternalChanges check;
};

TEST_F(ExternalChanges, OneDialogPerChangeOnDisk) {
  open("one\n", "|one\n");
  EXPECT_FALSE(check_shows_dialog());

  write("one\ntwo\n");
  EXPECT_TRUE(check_shows_dialog());
  EXPECT_EQ(globals.saved_text.to_utf8(), "one\ntwo\n") << "recorded before asking";
  EXPECT_FALSE(check_shows_dialog()) << "the same change asks once";

  write("one\ntwX\n");  // same size, within the same second
  // Both contents are 8 bytes long, so the size cannot give this change away.
  EXPECT_TRUE(check_shows_dialog());
}

// The disk catches up with the edited text, so there is no conflict to ask about, but the saved
// text must still move from "a\n" to "a\nb\n".
TEST_F(ExternalChanges, QuietWhenTheEditorAlreadyHoldsTheDiskText) {
  open("a\n", "a\nb|\n");
  write("a\nb\n");
  EXPECT_FALSE(check_shows_dialog());
  EXPECT_EQ(globals.saved_text.to_utf8(), "a\nb\n");
  EXPECT_TRUE(screen->main.text() == globals.saved_text) << "no longer unsaved";
}

TEST_F(ExternalChanges, AFileTheReaderDecodesIsUnchangedWhileTheUserEdits) {
  for (const std::string bytes : {"gr\xFC\xDF\n", "one\r\ntwo\r\n"}) {  // Latin-1; CR LF
    write(bytes);
    // Taken from read_file() rather than from the raw bytes, as the first sample is not valid
    // UTF-8. The check has to compare decoded text with decoded text, or it would ask although the
    // file never changed.
    globals.saved_text = read_file(globals.file_path);
    screen.emplace("edited|\n");
    EXPECT_FALSE(check_shows_dialog()) << bytes;
    EXPECT_FALSE(check_shows_dialog()) << bytes;
  }
}

// No file is written here. A missing file compares equal to the empty saved text, whatever has
// been typed.
TEST_F(ExternalChanges, AMissingNewFileNeverAsks) {
  globals.saved_text = tui::Text();
  screen.emplace("typed|");
  EXPECT_FALSE(check_shows_dialog());
  EXPECT_FALSE(check_shows_dialog());
}

// Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
// plain open would hang the test. Unlike a deleted file, the pipe does not count as emptied text.
TEST_F(ExternalChanges, APipePutAtThePathNeitherBlocksNorAsks) {
  open("kept\n", "kept|\n");
  // mkfifo() fails if the path still exists.
  std::filesystem::remove(globals.file_path);
  ASSERT_EQ(::mkfifo(globals.file_path.c_str(), 0600), 0);
  EXPECT_FALSE(check_shows_dialog()) << "returned at once, with nothing to report";
}

TEST(ChangedRecently, StampsNearNowOnEitherSide) {
  using namespace std::chrono;
  // changed_recently() takes no current time, so this value is slightly older than the one it
  // compares with. Stamps 500 ms away from it, against a 2 s window, leave room for a slow
  // machine.
  const auto now = duration_cast<nanoseconds>(system_clock::now().time_since_epoch());
  const auto signature = [](nanoseconds modified, nanoseconds changed) {
    return FileSignature{true, 1, 1, 10, modified, changed};
  };
  const nanoseconds window = seconds(2);
  const nanoseconds hour = hours(1);
  EXPECT_FALSE(changed_recently(signature(now - hour, now - hour), window));
  // One recent stamp is enough, even when the other is an hour old.
  EXPECT_TRUE(changed_recently(signature(now - hour, now - milliseconds(500)), window)) << "changed just now";
  EXPECT_TRUE(changed_recently(signature(now + milliseconds(500), now - hour), window)) << "a clock slightly ahead";
  EXPECT_FALSE(changed_recently(signature(now + hours(24), now - hour), window))
      << "a stamp a day ahead proves the file unchanged until the next write, which stamps the present";
  EXPECT_FALSE(changed_recently(FileSignature{}, window)) << "a missing file";
}

TEST_F(ExternalChanges, ADeletedFileCountsAsEmptied) {
  open("kept\n", "kept|\n");
  std::filesystem::remove(globals.file_path);
  // The saved "kept\n" now differs from a disk text that reads as empty, so the user is asked, and
  // reloading empties the editor.
  EXPECT_TRUE(check_shows_dialog());
  reload_from_disk();
  EXPECT_EQ(render_marked(screen->main), "|");
}

TEST_F(ExternalChanges, WaitsWhileTheFocusIsElsewhere) {
  open("x\n", "|x\n");
  write("y\n");
  screen->focus = FakeScreen::Focus::FindField;
  EXPECT_FALSE(check_shows_dialog());
  // Recording the new text here would make the later check see no difference, and the change would
  // go unreported.
  EXPECT_EQ(globals.saved_text.to_utf8(), "x\n") << "nothing recorded while waiting";
  screen->focus = FakeScreen::Focus::TextField;
  EXPECT_TRUE(check_shows_dialog());
}

TEST_F(ExternalChanges, OurOwnSaveNeverAsks) {
  open("draft\n", "draft\nmore|");
  // Checking before the save lets the check see the old file first, so the save really is a change
  // on disk that it must recognise as the editor's own.
  EXPECT_FALSE(check_shows_dialog());
  ASSERT_EQ(save_main_text(), std::nullopt);
  EXPECT_FALSE(check_shows_dialog());
  EXPECT_FALSE(check_shows_dialog());
}

TEST_F(ExternalChanges, IgnoreKeepsTheTextAndMarksItUnsaved) {
  open("mine\n", "mi|ne\n");
  write("theirs\n");
  ASSERT_TRUE(check_shows_dialog());
  // The check has already recorded "theirs\n" as the saved text. Keeping "mine\n" therefore reads
  // as unsaved, while the disk matches the record and raises no second dialog.
  ignore_external_change();
  EXPECT_EQ(render_marked(screen->main), "mi|ne\n");
  EXPECT_EQ(globals.saved_text.to_utf8(), "theirs\n");
  EXPECT_FALSE(screen->main.text() == globals.saved_text) << "now unsaved";
  EXPECT_FALSE(check_shows_dialog());
}

TEST_F(ExternalChanges, ReloadKeepsTheCursorRowAndColumnWithinTheNewText) {
  struct Case { const char* before; const char* disk; const char* after; };
  // In the second case the cursor is at row 2, column 7. The new text "a\n" has only rows 0 and 1,
  // so it lands on the empty row 1 at column 0. In the third, column 6 becomes 2, the length of
  // "ab".
  const Case cases[] = {
      {"ab\ncd|e\n", "ab\nCDE\nnew\n", "ab\nCD|E\nnew\n"},  // same row and column
      {"a\nb\nlong li|ne\n", "a\n", "a\n|"},               // shorter: the last line
      {"abcdef|\n", "ab\n", "ab|\n"},                      // column clamped to the line end
  };
  for (const auto& c : cases) {
    open("", c.before);
    write(c.disk);
    // No check runs before this, so the saved text compared below is set by the reload itself.
    reload_from_disk();
    EXPECT_EQ(render_marked(screen->main), c.after) << c.before;
    EXPECT_EQ(globals.saved_text.to_utf8(), c.disk);
  }
}

}  // namespace
}  // namespace plok

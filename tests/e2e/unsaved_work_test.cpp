// Unsaved work survives a lost terminal: a hang-up or a termination request writes the text
// beside the file, or where that cannot be done into the user's rescue folder, and the next start
// points the user to it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pty_session.h"
#include "sandbox.h"
#include "temp_dir.h"

namespace e2e {
namespace {

constexpr TermSize SIZE{24, 80};
const std::string TITLE = "Unsaved text found";
// Tests compare this with a single screen row, so the whole sentence can only match where the
// terminal is wide enough to keep it unbroken.
const std::string NOTICE = "The text you had not saved when plok was last closed is in 'notes.txt.save'.";

// Returns the bytes unchanged. A file that cannot be opened gives an empty string, so a missing
// rescue shows up as a failed comparison.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Each test gets its own sandbox with a fresh notes.txt. A test first arranges save files and
// their times, then calls open(), because plok looks at them when it starts. session_ is declared
// last, so it is destroyed before the sandbox it runs in.
class UnsavedWork : public ::testing::Test {
 protected:
  // emplace replaces an earlier session, so one test may open the file several times. Waiting for
  // the file's text makes sure plok has drawn it before keys or signals arrive.
  void open(TermSize size = SIZE) {
    session_.emplace(sandbox_.plok({"notes.txt"}), size);
    ASSERT_TRUE(session_->wait_for_text("original")) << session_->report();
  }
  // The cursor starts at the top of the file, so "typed " shows as "typed original". The wait
  // matters: a signal sent before the edit was taken in would find nothing unsaved.
  void type_unsaved(const std::string& text) {
    session_->type(text);
    ASSERT_TRUE(session_->wait_for_text(text + "original")) << session_->report();
  }
  // The suffix goes after the whole name and does not replace the extension: notes.txt.save, or
  // notes.txt.save.1 for the first numbered one.
  std::filesystem::path saved(const std::string& suffix = ".save") const {
    return sandbox_.work() / ("notes.txt" + suffix);
  }

  Sandbox sandbox_;
  std::filesystem::path file_ = sandbox_.write_file("notes.txt", "original\n");
  std::optional<PtySession> session_;
};

// The dialog's text with its lines joined (it wraps at a fixed width) and its frame left out. A
// row that ends before the frame was broken after a blank, which joining puts back.
std::string dialog_text(const VirtualScreen& screen) {
  std::string text;
  for (int row = 0; row < screen.size().rows; ++row) {
    std::string line = screen.text_at(row);
    // The first bar and the last one delimit the text, so a bar within the message would be kept.
    // Rows without both belong to the frame or lie outside it.
    const auto left = line.find("│ ");
    const auto right = line.rfind(" │");
    if (left == std::string::npos || right == std::string::npos || right <= left) continue;
    // The bar takes three bytes in UTF-8, so "│ " is four bytes long, not two; its length is
    // therefore measured, not written as a number.
    line = line.substr(left + std::string("│ ").size(), right - left - std::string("│ ").size());
    const std::size_t end = line.find_last_not_of(' ');
    if (end == std::string::npos) continue;
    // With an inner width of 8, the row "is in   " adds "is in " with one blank, while "notes.tx"
    // fills the width, was cut inside a word and is joined to the next row without a blank.
    text += line.substr(0, end + 1) + (end + 1 < line.size() ? " " : "");
  }
  return text;
}

// plok compares modification times to choose what to mention. Shifting them by hours gives a clear
// order without having to wait between two writes.
void set_age(const std::filesystem::path& path, std::chrono::hours age) {
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
}

TEST_F(UnsavedWork, EachEndingSignalWritesTheTextBesideTheFile) {
  for (const int signal : {SIGHUP, SIGTERM, SIGQUIT, SIGINT}) {
    // A file left from the previous turn would keep its name and push the new text to .save.1, and
    // being newer than notes.txt it would also bring up the notice.
    std::filesystem::remove(saved());
    open();
    type_unsaved("typed ");
    session_->send_signal(signal);
    const auto status = session_->wait_exit();
    ASSERT_TRUE(status) << session_->report();
    // The program catches the signal and exits by itself with 128 plus the signal's number, for
    // example 129 for SIGHUP (1) and 143 for SIGTERM (15).
    EXPECT_TRUE(status->exited) << signal;
    EXPECT_EQ(status->code, 128 + signal);
    EXPECT_EQ(read_file(saved()), "typed original\n") << signal;
    struct stat info {};
    ASSERT_EQ(::stat(saved().c_str(), &info), 0);
    // The mask drops the file type bits from st_mode. 0600 lets only the owner read text that was
    // never saved on purpose.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(read_file(file_), "original\n") << "the file itself is untouched";
  }
}

TEST_F(UnsavedWork, AClosedTerminalWritesItToo) {
  open();
  type_unsaved("typed ");
  session_->hang_up();
  const auto status = session_->wait_exit();
  ASSERT_TRUE(status);
  EXPECT_EQ(read_file(saved()), "typed original\n");
}

TEST_F(UnsavedWork, ATakenNameIsKeptAndTheNextOneUsed) {
  std::ofstream(saved(), std::ios::binary) << "older work\n";
  open();
  type_unsaved("new ");
  session_->send_signal(SIGHUP);
  ASSERT_TRUE(session_->wait_exit());
  EXPECT_EQ(read_file(saved()), "older work\n");
  // Numbering starts at 1 and comes after .save; the older rescue is neither overwritten nor
  // renamed.
  EXPECT_EQ(read_file(saved(".save.1")), "new original\n");
}

TEST_F(UnsavedWork, NothingUnsavedWritesNothing) {
  open();
  session_->send_signal(SIGHUP);
  const auto status = session_->wait_exit();
  ASSERT_TRUE(status);
  // The exit code tells of the signal even when there was no text to write.
  EXPECT_EQ(status->code, 128 + SIGHUP);
  EXPECT_FALSE(std::filesystem::exists(saved()));
}

TEST_F(UnsavedWork, TheNextStartSaysWhereTheTextIsWhenItIsNewer) {
  const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  // A save file counts only when it is newer than the file itself. Both are created within moments
  // here, so the file is moved an hour back.
  std::filesystem::last_write_time(file_, past);
  std::ofstream(saved(), std::ios::binary) << "rescued\n";
  open(TermSize{24, 120});  // wide enough for the message on one line
  ASSERT_TRUE(session_->wait_for_text(TITLE)) << session_->report();
  EXPECT_TRUE(session_->screen().row_containing(NOTICE)) << session_->report();
  // The save file holds "rescued", so seeing "original" shows that plok opened the file as it is
  // and merely points to the other one.
  EXPECT_TRUE(session_->screen().row_containing("original")) << "nothing loaded from it";
}

TEST_F(UnsavedWork, AtEightyColumnsTheNoticeBreaksBetweenWords) {
  std::filesystem::last_write_time(file_, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  std::ofstream(saved(), std::ios::binary) << "rescued\n";
  open();
  ASSERT_TRUE(session_->wait_for_text(TITLE)) << session_->report();
  // The break has to fall before the quoted name, which then stands whole on the next row.
  EXPECT_TRUE(session_->screen().row_containing("The text you had not saved when plok was last closed is in"))
      << session_->report();
  EXPECT_TRUE(session_->screen().row_containing("'notes.txt.save'.")) << session_->report();
}

TEST_F(UnsavedWork, AnOlderSaveFileIsNotMentioned) {
  std::ofstream(saved(), std::ios::binary) << "stale\n";
  // The reverse of the tests above: the save file is an hour older than the file, as after a later
  // regular save.
  std::filesystem::last_write_time(saved(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  open();
  // The notice would come with the first turn of the loop; a typed key shows a later one.
  session_->type("x");
  ASSERT_TRUE(session_->wait_for_text("xoriginal")) << session_->report();
  EXPECT_FALSE(session_->screen().row_containing(TITLE)) << session_->report();
}

TEST_F(UnsavedWork, TheNewestRescueFileIsTheOneNamed) {
  std::ofstream(saved(), std::ios::binary) << "oldest\n";
  // The times are two hours ago for .save, one hour ago for the file and now for .save.1. Only the
  // last is newer than the file, and it is also the newest save.
  set_age(saved(), std::chrono::hours(2));
  set_age(file_, std::chrono::hours(1));
  std::ofstream(saved(".save.1"), std::ios::binary) << "newest\n";
  open(TermSize{24, 120});
  ASSERT_TRUE(session_->wait_for_text(TITLE)) << session_->report();
  // The joined text is searched, so the check holds wherever the dialog breaks this slightly
  // longer sentence.
  EXPECT_NE(dialog_text(session_->screen())
                .find("The text you had not saved when plok was last closed is in 'notes.txt.save.1'."),
            std::string::npos)
      << session_->report();
}

// Where the text cannot go beside the file, it goes to the rescue folder, and the next start
// names it there.
class RescueFolder : public ::testing::Test {
 protected:
  RescueFolder() {
    // The state directory must exist and be writable for others before plok starts, because the
    // run as another user creates plok/rescue below it.
    std::filesystem::create_directories(state_);
    std::filesystem::permissions(state_, std::filesystem::perms::all);  // for the unprivileged case
  }

  Command plok(const std::string& path) const {
    Command command = sandbox_.plok({path});
    // This moves the rescue folder into the sandbox, where folder_ expects it.
    command.env.push_back("XDG_STATE_HOME=" + state_.string());
    return command;
  }
  // Opens `path` (holding "original"), types, and ends the program with a hang-up.
  void lose_terminal_while_editing(Command command, const std::function<void()>& meanwhile = [] {}) {
    PtySession session(command, TermSize{24, 80});
    ASSERT_TRUE(session.wait_for_text("original")) << session.report();
    session.type("typed ");
    ASSERT_TRUE(session.wait_for_text("typed original")) << session.report();
    // Runs after the edit is on screen and before the signal, so a test can open the file normally
    // and then take away the place beside it.
    meanwhile();
    session.send_signal(SIGHUP);
    ASSERT_TRUE(session.wait_exit()) << session.report();
  }
  std::vector<std::filesystem::path> rescued() const {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code a folder that does not exist gives an empty list instead of an
    // exception. The order of the entries is unspecified.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) files.push_back(entry.path());
    return files;
  }

  Sandbox sandbox_;
  // Declaration order counts: state_ is built from sandbox_, and folder_ from state_.
  std::filesystem::path state_ = sandbox_.root() / "state";
  std::filesystem::path folder_ = state_ / "plok/rescue";
};

TEST_F(RescueFolder, TakesTheTextWhenItsDirectoryIsDeletedMeanwhile) {
  sandbox_.write_file("sub/notes.txt", "original\n");
  lose_terminal_while_editing(plok("sub/notes.txt"), [&] { std::filesystem::remove_all(sandbox_.work() / "sub"); });
  const auto files = rescued();
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  // Only the two ends of the name are fixed here; what stands between them is left open.
  EXPECT_TRUE(name.starts_with("notes.txt-") && name.ends_with(".save")) << name;
  EXPECT_EQ(read_file(files[0]), "typed original\n");
  struct stat info {};
  ASSERT_EQ(::stat(files[0].c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The folder is private to its owner although the state directory above it is open to all.
  ASSERT_EQ(::stat(folder_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // The next start in the directory made anew names the file, with its whole path.
  sandbox_.write_file("sub/notes.txt", "original\n");
  // The new file would otherwise be younger than the rescue written a moment ago, and no notice
  // would come.
  set_age(sandbox_.work() / "sub/notes.txt", std::chrono::hours(1));
  PtySession session(plok("sub/notes.txt"), TermSize{24, 200});
  ASSERT_TRUE(session.wait_for_text(TITLE)) << session.report();
  EXPECT_NE(dialog_text(session.screen()).find("is in '" + files[0].string() + "'."), std::string::npos)
      << session.report();
}

TEST_F(RescueFolder, TakesTheTextOfADirectoryWeMayNotWrite) {
  const auto file = sandbox_.write_file("closed/notes.txt", "original\n");
  std::filesystem::permissions(file, std::filesystem::perms::all);
  // The file may be written by anyone but its directory only by its owner, so another user can
  // edit the text yet cannot create a save file beside it.
  std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_all |
                                                       std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                                       std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  Command command = plok("closed/notes.txt");
  // Permission bits do not hold root back, so the test needs a run as another user. The user check
  // comes first, and run_unprivileged is tried only for root.
  if (::getuid() != 0 || !run_unprivileged(command)) GTEST_SKIP() << "needs root to run as another user";
  lose_terminal_while_editing(command);
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".save"));
  const auto files = rescued();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(read_file(files[0]), "typed original\n");
}

TEST_F(RescueFolder, SameNamesInTwoDirectoriesDoNotMeet) {
  for (const char* dir : {"a", "b"}) {
    sandbox_.write_file(std::string(dir) + "/notes.txt", "original\n");
    // The first rescue stays in the folder while the second is written, and both come from a file
    // called notes.txt.
    lose_terminal_while_editing(plok(std::string(dir) + "/notes.txt"),
                                [&] { std::filesystem::remove_all(sandbox_.work() / dir); });
  }
  const auto files = rescued();
  ASSERT_EQ(files.size(), 2u);
  // Had the two met on one name, the second would end in .save.1.
  EXPECT_TRUE(files[0].string().ends_with(".save") && files[1].string().ends_with(".save"))
      << "each has a name of its own, not a numbered one";
}

// Names close to the limit of 255 bytes: the rescue fits beside the file while its name does,
// and goes to the folder otherwise.
TEST_F(RescueFolder, LongFileNamesLoseNothing) {
  // The suffix .save adds 5 bytes: 250 + 5 = 255 still fits, 251 + 5 = 256 does not.
  for (const std::size_t length : {239u, 250u, 251u, 255u}) {
    const std::string name = std::string(length - 4, 'n') + ".txt";
    sandbox_.write_file(name, "original\n");
    lose_terminal_while_editing(plok(name));
    const auto beside = sandbox_.work() / (name + ".save");
    const bool fits = length + 5 <= 255;
    std::error_code too_long;
    // Asking for a name over the limit is itself an error. This overload then returns false where
    // the other would throw.
    EXPECT_EQ(std::filesystem::exists(beside, too_long), fits) << length;
    if (fits) {
      EXPECT_EQ(read_file(beside), "typed original\n") << length;
    } else {
      const auto files = rescued();
      ASSERT_EQ(files.size(), 1u) << length;
      EXPECT_EQ(read_file(files[0]), "typed original\n") << length;
      // The original name plus any suffix would be too long here as well, so the name in the
      // folder has to be a shortened one.
      EXPECT_LE(files[0].filename().string().size(), 255u);
      // Emptied for the next length, which again expects exactly one file.
      std::filesystem::remove(files[0]);
    }
  }
}

}  // namespace
}  // namespace e2e

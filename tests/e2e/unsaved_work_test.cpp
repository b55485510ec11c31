// Unsaved work survives a lost terminal: a hang-up or a termination request writes the text
// beside the file, and the next start points the user to it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

constexpr TermSize kSize{24, 80};
const std::string kTitle = "Unsaved text found";
const std::string kNotice = "The text you had not saved when plok was last closed is in 'notes.txt.save'.";

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class UnsavedWork : public ::testing::Test {
 protected:
  void open(TermSize size = kSize) {
    session_.emplace(sandbox_.plok({"notes.txt"}), size);
    ASSERT_TRUE(session_->wait_for_text("original")) << session_->report();
  }
  void type_unsaved(const std::string& text) {
    session_->type(text);
    ASSERT_TRUE(session_->wait_for_text(text + "original")) << session_->report();
  }
  std::filesystem::path saved(const std::string& suffix = ".save") const {
    return sandbox_.work() / ("notes.txt" + suffix);
  }

  Sandbox sandbox_;
  std::filesystem::path file_ = sandbox_.write_file("notes.txt", "original\n");
  std::optional<PtySession> session_;
};

TEST_F(UnsavedWork, EachEndingSignalWritesTheTextBesideTheFile) {
  for (const int signal : {SIGHUP, SIGTERM, SIGQUIT}) {
    std::filesystem::remove(saved());
    open();
    type_unsaved("typed ");
    session_->send_signal(signal);
    const auto status = session_->wait_exit();
    ASSERT_TRUE(status) << session_->report();
    EXPECT_TRUE(status->exited) << signal;
    EXPECT_EQ(status->code, 128 + signal);
    EXPECT_EQ(read_file(saved()), "typed original\n") << signal;
    struct stat info {};
    ASSERT_EQ(::stat(saved().c_str(), &info), 0);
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
  EXPECT_EQ(read_file(saved(".save.1")), "new original\n");
}

TEST_F(UnsavedWork, NothingUnsavedWritesNothing) {
  open();
  session_->send_signal(SIGHUP);
  const auto status = session_->wait_exit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 128 + SIGHUP);
  EXPECT_FALSE(std::filesystem::exists(saved()));
}

TEST_F(UnsavedWork, TheNextStartSaysWhereTheTextIsWhenItIsNewer) {
  const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(file_, past);
  std::ofstream(saved(), std::ios::binary) << "rescued\n";
  open(TermSize{24, 120});  // wide enough for the message on one line
  ASSERT_TRUE(session_->wait_for_text(kTitle)) << session_->report();
  EXPECT_TRUE(session_->screen().row_containing(kNotice)) << session_->report();
  EXPECT_TRUE(session_->screen().row_containing("original")) << "nothing loaded from it";
}

TEST_F(UnsavedWork, AnOlderSaveFileIsNotMentioned) {
  std::ofstream(saved(), std::ios::binary) << "stale\n";
  std::filesystem::last_write_time(saved(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  open();
  // The notice would come with the first turn of the loop; a typed key shows a later one.
  session_->type("x");
  ASSERT_TRUE(session_->wait_for_text("xoriginal")) << session_->report();
  EXPECT_FALSE(session_->screen().row_containing(kTitle)) << session_->report();
}

}  // namespace
}  // namespace e2e

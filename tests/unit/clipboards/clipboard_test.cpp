/*
 * Exercises the clipboard kept in a file, the one that goes through xclip, and the wrapper that
 * prefers X and falls back to the file. A test picks the X side with use_xclip or use_no_xclip
 * before it touches a clipboard. Stored content is also checked through the fixture's own helpers,
 * so an error shared by a clipboard's write and read still shows.
 */
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "clipboard_environment.h"
#include "clipboards/file_clipboard.h"
#include "clipboards/wrapper_clipboard.h"
#include "clipboards/x_clipboard.h"

namespace plok {
namespace {

namespace fs = std::filesystem;
using testing::FAILING_XCLIP;
using testing::STORING_XCLIP;

class FileClipboardTest : public testing::ClipboardEnvironment {};

TEST_F(FileClipboardTest, PathFollowsTmpdirAndUser) {
  EXPECT_EQ(FileClipboard::get_path(), clipboard_file().string());
  ::unsetenv("USER");
  EXPECT_EQ(FileClipboard::get_path(), (tmp_ / "plok_clipboard_").string());
  ::setenv("TMPDIR", (tmp_ / "missing").c_str(), 1);
  // A TMPDIR that names no existing directory gives the same path as an unset one.
  EXPECT_EQ(FileClipboard::get_path(), "/tmp/plok_clipboard_");
  ::unsetenv("TMPDIR");
  EXPECT_EQ(FileClipboard::get_path(), "/tmp/plok_clipboard_");
}

TEST_F(FileClipboardTest, HoldsOnlyTheBase64OfTheLastTextWrittenOwnerOnly) {
  EXPECT_EQ(FileClipboard::read(), "") << "a missing file reads as empty";
  // The old content is longer and its mode wider than wanted. write() has to truncate, or the tail
  // of these 39 bytes would outlast the 16 of the first text's base64, and has to tighten the mode
  // itself, since open() applies one only on creation.
  write(clipboard_file(), "stale and much longer than what follows");
  ::chmod(clipboard_file().c_str(), 0644);

  ASSERT_TRUE(FileClipboard::write("first text"));
  ASSERT_TRUE(FileClipboard::write("h\xc3\xa9llo\n"));
  EXPECT_EQ(read(clipboard_file()), "aMOpbGxvCg==");
  EXPECT_EQ(FileClipboard::read(), "h\xc3\xa9llo\n");
  EXPECT_EQ(fs::status(clipboard_file()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FileClipboardTest, RefusesContentThatIsNotBase64OfUtf8) {
  for (const char* bad : {"not base64!", "/w==" /* the byte 0xff */, "Zm9v Zm9v"}) {
    write(clipboard_file(), bad);
    // A refusal is no value at all, unlike the empty text that a missing file gives.
    EXPECT_FALSE(FileClipboard::read()) << bad;
  }
}

TEST_F(FileClipboardTest, NeverFollowsASymbolicLink) {
  const fs::path target = tmp_ / "victim";
  write(target, "precious");
  fs::create_symlink(target, clipboard_file());
  EXPECT_FALSE(FileClipboard::write("text"));
  EXPECT_FALSE(FileClipboard::read());
  // A write that followed the link could truncate the target and still report failure.
  EXPECT_EQ(read(target), "precious");
}

// Opening a FIFO normally waits for the other end, which nobody opens here, so a plain open would
// hang the test.
TEST_F(FileClipboardTest, RefusesAFifoWithoutBlocking) {
  ASSERT_EQ(::mkfifo(clipboard_file().c_str(), 0600), 0);
  EXPECT_FALSE(FileClipboard::write("text"));
  EXPECT_FALSE(FileClipboard::read());
}

TEST_F(FileClipboardTest, LeavesAnotherUsersFileAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file that belongs to someone else";
  // This is valid base64 of UTF-8 text, so read() cannot be refusing it for its content.
  const std::string base64_of_other_user_text = "b3RoZXI=";
  write(clipboard_file(), base64_of_other_user_text);
  ASSERT_EQ(::chown(clipboard_file().c_str(), 65534, 65534), 0);
  EXPECT_FALSE(FileClipboard::write("text"));
  EXPECT_FALSE(FileClipboard::read());
  EXPECT_EQ(read(clipboard_file()), base64_of_other_user_text);
}

class XClipboardTest : public testing::ClipboardEnvironment {};

TEST_F(XClipboardTest, WritesBothSelectionsAndReadsPrimary) {
  use_xclip(STORING_XCLIP);
  ASSERT_TRUE(XClipboard::write("caf\xc3\xa9"));
  EXPECT_EQ(selection("primary"), "caf\xc3\xa9");
  EXPECT_EQ(selection("clipboard"), "caf\xc3\xa9");
  write(bin_ / "selection-primary", "from another program");
  EXPECT_EQ(XClipboard::read(), "from another program");
}

TEST_F(XClipboardTest, FailsWhenXclipFailsIsMissingOrGivesNonUtf8) {
  use_xclip(FAILING_XCLIP);
  EXPECT_FALSE(XClipboard::write("text"));
  EXPECT_FALSE(XClipboard::read());

  use_xclip(STORING_XCLIP);
  write(bin_ / "selection-primary", "caf\xe9");  // Latin-1, not UTF-8
  EXPECT_FALSE(XClipboard::read());

  use_no_xclip();
  EXPECT_FALSE(XClipboard::write("text"));
  EXPECT_FALSE(XClipboard::read());
}

class WrapperClipboardTest : public testing::ClipboardEnvironment {
 protected:
  WrapperClipboard clipboard;
};

TEST_F(WrapperClipboardTest, UsesXWhenItWorksAndLeavesTheFileAlone) {
  use_xclip(STORING_XCLIP);
  clipboard.set_text(U"\u00e9t\u00e9");
  EXPECT_EQ(selection("clipboard"), "\xc3\xa9t\xc3\xa9");
  EXPECT_FALSE(fs::exists(clipboard_file()));
  EXPECT_EQ(clipboard.get_text(), U"\u00e9t\u00e9");
}

TEST_F(WrapperClipboardTest, FallsBackToTheFileWhenXclipFails) {
  use_xclip(FAILING_XCLIP);
  clipboard.set_text(U"one\ntwo");
  EXPECT_EQ(read(clipboard_file()), "b25lCnR3bw==");
  EXPECT_EQ(clipboard.get_text(), U"one\ntwo");
}

TEST_F(WrapperClipboardTest, WorksWithoutXThroughTheFile) {
  clipboard.set_data({U"no display", tui::SelectionType::Lines});
  // A second wrapper reads, so the text comes from the file and not from the first object's
  // memory. The selection type is not kept: Lines comes back as Characters.
  const tui::ClipboardData read_back = WrapperClipboard().get_data();
  EXPECT_EQ(read_back.text, U"no display");
  EXPECT_EQ(read_back.type, tui::SelectionType::Characters);
}

TEST_F(WrapperClipboardTest, ReadingTurnsWindowsLineEndsIntoLineFeeds) {
  use_xclip(STORING_XCLIP);
  // The pair \r\n becomes \n, while the lone \r between b and c stays.
  write(bin_ / "selection-primary", "a\r\nb\rc\r\n");
  EXPECT_EQ(clipboard.get_text(), U"a\nb\rc\n");
}

TEST_F(WrapperClipboardTest, EveryFailureIsQuiet) {
  // A directory at this path cannot be opened for writing, so the text is lost without an
  // exception.
  fs::create_directory(clipboard_file());  // neither X nor a usable file
  clipboard.set_text(U"lost");
  EXPECT_EQ(clipboard.get_text(), U"");
}

}  // namespace
}  // namespace plok

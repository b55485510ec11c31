// Saving never damages the old file: a failure half-way leaves it as it was, with no temporary
// file behind, and links, hard links and permission bits stay what the user made them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "unit/util/temp_dir.h"
#include "util/files/safe_file_write.h"

namespace plok {
namespace {

// Binary mode keeps "\r\n" and NUL bytes as they are. A file that cannot be opened reads as an
// empty string.
std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Directory order is unspecified, hence the sort. Hidden names are included, so a temporary file
// left behind shows up whatever it is called.
std::vector<std::string> names_in(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Follows symbolic links. If the call fails, the result stays all zeros.
struct stat stat_of(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info;
}

// Files may grow no bigger than `bytes` while it lives: writes past it fail as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored,
    // write fails with EFBIG and the code under test can react.
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Lowers the soft limit alone. The hard limit stays, so the destructor can raise the soft one
    // again without privileges.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  // A copy would restore the limit and the handler a second time, perhaps while another object
  // still relies on its own.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_handler_)(int) = nullptr;
};

const std::string OLD = "old content\n";
// Sixteen times the 4096-byte limit used below, so the write fails after part of the data has gone
// out and not at the start.
const tui::Text LONG_TEXT(std::string(64 * 1024, 'x'));

TEST(SafeFileWrite, NewFileGetsTheUsualPermissionsAndNoTemporaryFileRemains) {
  TempDir dir;
  const std::string path = dir / "new.txt";
  ASSERT_EQ(write_file_safely(path, tui::Text("hello\n")), std::nullopt);
  EXPECT_EQ(read_bytes(path), "hello\n");
  // The umask can be read only by setting it, so a value is set and the old one put back at once.
  // With a umask of 022 the expected mode is 0644.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(stat_of(path).st_mode & 0777, 0666u & ~mask);
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"new.txt"});
}

TEST(SafeFileWrite, ReplacesTheFileKeepingPermissionBitsAndOwner) {
  TempDir dir;
  const std::string path = dir.write("file.txt", OLD);
  ::chmod(path.c_str(), 0604);
  // Taken after the chmod. The odd mode 0604 is not what a common umask gives a new file, so
  // finding it afterwards shows that it was carried over.
  const struct stat before = stat_of(path);
  ASSERT_EQ(write_file_safely(path, tui::Text("new\n")), std::nullopt);
  const struct stat after = stat_of(path);
  EXPECT_EQ(read_bytes(path), "new\n");
  EXPECT_EQ(after.st_mode & 07777, 0604u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"file.txt"});
}

TEST(SafeFileWrite, ASymbolicLinkIsSavedThroughAndStaysALink) {
  TempDir dir;
  std::filesystem::create_directory(dir / "real");
  const std::string target = dir.write("real/target.txt", OLD);
  const std::string link = dir / "link.txt";
  // A relative target counts from the link's own directory, not from the working directory of the
  // test.
  std::filesystem::create_symlink("real/target.txt", link);
  ASSERT_EQ(write_file_safely(link, tui::Text("through\n")), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_bytes(target), "through\n");

  const std::string dangling = dir / "dangling.txt";
  // The target does not exist yet, though its directory does. Saving has to create the target and
  // leave the link in place.
  std::filesystem::create_symlink("real/created.txt", dangling);
  ASSERT_EQ(write_file_safely(dangling, tui::Text("made\n")), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_symlink(dangling));
  EXPECT_EQ(read_bytes(dir / "real/created.txt"), "made\n");
}

TEST(SafeFileWrite, AHardLinkedFileIsWrittenInPlaceSoEveryNameSeesIt) {
  TempDir dir;
  // Longer than the new text, so a write in place that forgot to shorten the file would leave a
  // tail of old bytes.
  const std::string path = dir.write("file.txt", "a longer old content than the new one\n");
  const std::string other = dir / "other.txt";
  std::filesystem::create_hard_link(path, other);
  const ino_t inode = stat_of(path).st_ino;
  ASSERT_EQ(write_file_safely(path, tui::Text("short\n")), std::nullopt);
  // The same inode shows that no new file was renamed over this name. A rename would have left
  // other.txt with the old content.
  EXPECT_EQ(stat_of(path).st_ino, inode);
  EXPECT_EQ(read_bytes(other), "short\n");
}

TEST(SafeFileWrite, AFullDiskLeavesTheOldFileWholeAndNothingBehind) {
  struct Case { const char* name; bool hard_linked; };
  // The second name selects the way of writing: with one link the file can be replaced by a
  // rename, with two it has to be written in place. The old bytes must survive the failure either
  // way.
  for (const Case c : {Case{"renamed", false}, Case{"in place", true}}) {
    TempDir dir;
    const std::string path = dir.write("file.txt", OLD);
    if (c.hard_linked) std::filesystem::create_hard_link(path, dir / "other.txt");
    const auto names = names_in(dir);
    std::optional<WriteError> error;
    {
      // The limit holds for the whole process, so it ends with this block, before the checks. The
      // error is declared outside to outlive it.
      const FileSizeLimit limit(4096);
      error = write_file_safely(path, LONG_TEXT);
    }
    ASSERT_TRUE(error.has_value()) << c.name;
    EXPECT_EQ(error->code, EFBIG) << c.name;
    EXPECT_EQ(read_bytes(path), OLD) << c.name;
    EXPECT_EQ(names_in(dir), names) << c.name;
  }
}

TEST(SafeFileWrite, BytesAreWrittenAsTheyAreAndAFullDiskKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.write("board.bin", OLD);
  // The length is given because the NUL would otherwise end the string after four bytes. The
  // closing "\r\n" has to reach the disk unchanged.
  const std::string bytes("BZh9\0\xff\xfe\r\n", 9);
  ASSERT_FALSE(write_bytes_safely(path, bytes).has_value());
  EXPECT_EQ(read_bytes(path), bytes);
  const auto names = names_in(dir);
  std::optional<WriteError> error;
  {
    const FileSizeLimit limit(4096);
    error = write_bytes_safely(path, std::string(64 * 1024, '\0'));
  }
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, EFBIG);
  EXPECT_EQ(read_bytes(path), bytes);
  EXPECT_EQ(names_in(dir), names);
}

// The temporary name is longer than the target's; it must still fit in 255 bytes.
TEST(SafeFileWrite, NamesUpToTheLimitAreWrittenNewAndReplaced) {
  TempDir dir;
  // Each pair has an odd and an even length. An odd one starts with a single 'x', which shifts the
  // two-byte characters by one, so a cut at a fixed place falls between characters in one case and
  // inside a character in the other.
  for (const std::size_t length : {243u, 244u, 254u, 255u}) {
    // Multi-byte characters, so that a cut in the temporary name has to respect them.
    const std::string name = std::string(length % 2, 'x') + [&] {
      std::string pairs;
      for (std::size_t i = 0; i < length / 2; ++i) pairs += "\u00e9";
      return pairs;
    }();
    ASSERT_EQ(name.size(), length);
    const std::string path = dir / name;
    EXPECT_EQ(write_file_safely(path, tui::Text("first\n")), std::nullopt) << length;
    // The first call creates the file and this one replaces it, so both ways meet the long name.
    EXPECT_EQ(write_file_safely(path, tui::Text("second\n")), std::nullopt) << length;
    EXPECT_EQ(read_bytes(path), "second\n") << length;
    // The extra letter makes 255 into 256 bytes, one too many, while 254 becomes 255 and still
    // fits. A failed call must add nothing, hence one name there and two otherwise.
    EXPECT_EQ(write_new_file_safely(path + "x", tui::Text("new\n"), 0600).has_value(), length == 255)
        << "only a name past the limit fails: " << length;
    EXPECT_EQ(names_in(dir).size(), length == 255 ? 1u : 2u) << "no temporary file remains: " << length;
    // Empties the directory so that the count of names starts from zero for the next length.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directory(dir.path());
  }
}

TEST(SafeFileWrite, ANewFileNeverReplacesWhatIsThere) {
  TempDir dir;
  const std::string taken = dir.write("taken.save", OLD);
  // Unlike write_file_safely, this call treats an existing file as an error and must leave its
  // content alone.
  const auto error = write_new_file_safely(taken, tui::Text("new\n"), 0600);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, EEXIST);
  EXPECT_EQ(read_bytes(taken), OLD);
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"taken.save"});

  const std::string fresh = dir / "fresh.save";
  ASSERT_EQ(write_new_file_safely(fresh, tui::Text("new\n"), 0600), std::nullopt);
  EXPECT_EQ(read_bytes(fresh), "new\n");
  EXPECT_EQ(stat_of(fresh).st_mode & 07777, 0600u) << "exactly, whatever the umask";
}

TEST(SafeFileWrite, ARefusedWriteLeavesTheFileAlone) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  TempDir dir;
  const std::string path = dir.write("file.txt", OLD);
  ::chmod(path.c_str(), 0444);
  // The directory is writable, so a rename over the file would succeed in spite of its mode 0444.
  // The refusal therefore has to come from looking at the file's own permission.
  const auto error = write_file_safely(path, tui::Text("new\n"));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->text(), "Permission denied");
  EXPECT_EQ(read_bytes(path), OLD);
}

TEST(SafeFileWrite, AWritableFileInAReadOnlyDirectoryIsWrittenInPlace) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  TempDir dir;
  const std::string path = dir.write("file.txt", OLD);
  // Without write permission on the directory no temporary file can be made there, so writing in
  // place is the way left.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  ASSERT_EQ(write_file_safely(path, tui::Text("new\n")), std::nullopt);
  EXPECT_EQ(read_bytes(path), "new\n");
}

}  // namespace
}  // namespace plok

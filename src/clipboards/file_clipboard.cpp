#include "clipboards/file_clipboard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "base/utf8.h"
#include "util/system/unique_fd.h"
#include "util/system/write_all.h"
#include "util/text/base64.h"

namespace plok {
namespace {

constexpr mode_t OWNER_ONLY = 0600;

std::string temporary_directory() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && *tmpdir != '\0') {
    struct stat info {};
    if (::stat(tmpdir, &info) == 0 && S_ISDIR(info.st_mode) && ::access(tmpdir, W_OK | X_OK) == 0) {
      return tmpdir;
    }
  }
  return "/tmp";
}

// Opened without following a symbolic link and without blocking on a FIFO; only a regular file
// of our own is used, so another user cannot hand us their file or read ours.
struct OwnFile {
  UniqueFd fd;
  bool missing = false;
};

OwnFile open_own_file(const std::string& path, int flags) {
  UniqueFd fd(::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, OWNER_ONLY));
  if (!fd) return OwnFile{UniqueFd(), errno == ENOENT};
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return OwnFile{};
  return OwnFile{std::move(fd)};
}

std::optional<std::string> read_all(int fd) {
  std::string content;
  std::array<char, 65536> chunk;
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) return content;
    content.append(chunk.data(), static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string get_username() {
  const char* user = std::getenv("USER");
  return user != nullptr ? user : "";
}

std::string FileClipboard::get_path() {
  std::string dir = temporary_directory();
  if (dir.back() != '/') dir += '/';
  return dir + "plok_clipboard_" + get_username();
}

bool FileClipboard::write(std::string_view text) {
  const UniqueFd fd = open_own_file(get_path(), O_WRONLY | O_CREAT).fd;
  if (!fd) return false;
  // Truncate only after the checks: a file that is not ours is never emptied.
  if (::ftruncate(fd.get(), 0) != 0 || ::fchmod(fd.get(), OWNER_ONLY) != 0) return false;
  return write_all(fd.get(), base64_encode(text));
}

std::optional<std::string> FileClipboard::read() {
  const OwnFile file = open_own_file(get_path(), O_RDONLY);
  if (file.missing) return std::string();
  if (!file.fd) return std::nullopt;
  auto content = read_all(file.fd.get());
  if (!content) return std::nullopt;
  // Tolerate a trailing line break that a hand edit may have added.
  while (!content->empty() && (content->back() == '\n' || content->back() == '\r')) content->pop_back();
  auto text = base64_decode(*content);
  if (!text || !base::utf8::is_valid(*text)) return std::nullopt;
  return text;
}

}  // namespace plok

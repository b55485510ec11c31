#include "util/files/safe_file_write.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string_view>

#include "util/files/file_name_limit.h"
#include "util/system/unique_fd.h"
#include "util/system/write_all.h"

namespace plok {
namespace {

using Result = std::optional<WriteError>;

Result error_text(int error) { return WriteError{error}; }

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links (a dangling one too) to the path that holds the content.
std::string resolve_links(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    if (n < 0) return path;
    const std::string link(target, static_cast<std::size_t>(n));
    path = link.starts_with('/') ? link : directory_of(path) + "/" + link;
  }
  return path;
}

// The process's umask, read without changing it (umask() would race with other threads).
mode_t current_umask() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "Umask:") {
      std::string value;
      status >> value;
      return static_cast<mode_t>(std::stoul(value, nullptr, 8));
    }
  }
  return 022;
}

// What goes into the file: its size, and how to write it to a descriptor.
struct Content {
  std::size_t size = 0;
  std::function<bool(int fd)> write;
};

Content text_content(const tui::Text& text) {
  return {text.byte_size(), [&text](int fd) {
            bool ok = true;
            text.for_each_chunk(0, text.size(), [&](std::string_view chunk) { return ok = write_all(fd, chunk); });
            return ok;
          }};
}

Content byte_content(std::string_view bytes) {
  return {bytes.size(), [bytes](int fd) { return write_all(fd, bytes); }};
}

// Some file systems report a full disk only at fsync or close.
Result flush_and_close(UniqueFd& file) {
  if (::fsync(file.get()) != 0 && errno != EINVAL) return error_text(errno);
  if (::close(file.release()) != 0) return error_text(errno);
  return std::nullopt;
}

void sync_directory(const std::string& directory) {
  const UniqueFd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) ::fsync(dir.get());
}

// Removes the temporary file on every way out unless it was renamed into place.
class TemporaryFile {
  static constexpr std::string_view TAIL = ".plok-XXXXXX";

 public:
  explicit TemporaryFile(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // Cut so that a target of any valid length still gets a temporary name that fits.
    path_ = directory_of(target) + "/." + cut_file_name(base, MAX_FILE_NAME_BYTES - 1 - TAIL.size()) +
            std::string(TAIL);
    file_.reset(::mkostemp(path_.data(), O_CLOEXEC));
    if (!file_) path_.clear();
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  UniqueFd& file() { return file_; }
  Result rename_to(const std::string& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return error_text(errno);
    path_.clear();
    return std::nullopt;
  }
  // Fails when `target` exists, even if it appeared a moment ago.
  Result rename_to_new(const std::string& target) {
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      path_.clear();
      return std::nullopt;
    }
    if (errno != EINVAL && errno != ENOSYS) return error_text(errno);
    // A file system without that rename: a new link cannot replace anything either.
    if (::link(path_.c_str(), target.c_str()) != 0) return error_text(errno);
    return std::nullopt;  // the temporary name goes with the destructor
  }

 private:
  std::string path_;
  UniqueFd file_;
};

enum class Replace { Existing, Nothing };

// `old` is the file being replaced, if any: its permission bits, owner and group carry over.
Result write_and_rename(const std::string& target, const Content& content, const struct stat* old, mode_t mode,
                        Replace replace) {
  TemporaryFile temporary(target);
  if (!temporary.file()) return error_text(errno);
  const int fd = temporary.file().get();
  if (::fchmod(fd, old ? (old->st_mode & 07777) : mode) != 0) return error_text(errno);
  if (old && ::fchown(fd, old->st_uid, old->st_gid) != 0) {
    // Not allowed to give it away: keep the group at least, where we belong to it.
    [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old->st_gid);
  }
  if (!content.write(fd)) return error_text(errno);
  if (auto error = flush_and_close(temporary.file())) return error;
  if (auto error = replace == Replace::Existing ? temporary.rename_to(target) : temporary.rename_to_new(target)) {
    return error;
  }
  sync_directory(directory_of(target));
  return std::nullopt;
}

// In place, but only once the new size is reserved, so a full disk shows before a byte changes.
Result overwrite_in_place(const std::string& target, const Content& content, bool regular) {
  UniqueFd file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | (regular ? 0 : O_TRUNC)));
  if (!file) return error_text(errno);
  const auto size = static_cast<off_t>(content.size);
  if (regular && size > 0) {
    const int error = ::posix_fallocate(file.get(), 0, size);
    if (error != 0 && error != EOPNOTSUPP && error != EINVAL) return error_text(error);
  }
  if (!content.write(file.get())) return error_text(errno);
  if (regular && ::ftruncate(file.get(), size) != 0) return error_text(errno);
  return flush_and_close(file);
}

}  // namespace

std::string WriteError::text() const { return std::strerror(code); }

namespace {

Result write_content_safely(const std::string& path, const Content& content, unsigned new_file_mode) {
  const std::string target = resolve_links(path);
  struct stat old {};
  if (::stat(target.c_str(), &old) != 0) {
    if (errno != ENOENT) return error_text(errno);
    return write_and_rename(target, content, nullptr, new_file_mode & ~current_umask() & 07777, Replace::Existing);
  }
  if (::access(target.c_str(), W_OK) != 0) return error_text(errno);
  const bool regular = S_ISREG(old.st_mode);
  const bool keep_inode = !regular || old.st_nlink > 1 || ::access(directory_of(target).c_str(), W_OK) != 0;
  if (keep_inode) return overwrite_in_place(target, content, regular);
  return write_and_rename(target, content, &old, 0, Replace::Existing);
}

}  // namespace

Result write_file_safely(const std::string& path, const tui::Text& text, unsigned new_file_mode) {
  return write_content_safely(path, text_content(text), new_file_mode);
}

Result write_bytes_safely(const std::string& path, std::string_view bytes, unsigned new_file_mode) {
  return write_content_safely(path, byte_content(bytes), new_file_mode);
}

Result write_new_file_safely(const std::string& path, const tui::Text& text, unsigned mode) {
  return write_and_rename(path, text_content(text), nullptr, mode & 07777, Replace::Nothing);
}

}  // namespace plok

#include "util/update/install_script_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "util/system/write_all.h"

namespace plok {
namespace {

constexpr mode_t OWNER_ONLY = S_IRWXU;

// The directory we just made, and not one put at its name meanwhile: ours and closed to others.
UniqueFd open_own_directory(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (!fd || ::fstat(fd.get(), &info) != 0) return {};
  if (info.st_uid != ::geteuid() || (info.st_mode & 07777) != OWNER_ONLY) return {};
  return fd;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::optional<InstallScriptFile> InstallScriptFile::write(std::string_view name, std::string_view content) {
  std::error_code error;
  const auto temporary = std::filesystem::temp_directory_path(error);
  if (error) return std::nullopt;
  std::string directory = (temporary / "plok-XXXXXX").string();
  if (::mkdtemp(directory.data()) == nullptr) return std::nullopt;
  UniqueFd directory_fd = open_own_directory(directory);
  if (!directory_fd) {
    ::rmdir(directory.c_str());
    return std::nullopt;
  }
  // Owns the directory from here on, so every way out below removes it.
  InstallScriptFile script(std::move(directory), std::move(directory_fd), std::string(name), UniqueFd());
  UniqueFd writer(::openat(script.directory_fd_.get(), script.name_.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
  if (!writer || !write_all(writer.get(), content)) return std::nullopt;
  // sh gets a descriptor that cannot write, of the very file just written.
  script.file_.reset(::openat(script.directory_fd_.get(), script.name_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat written {}, opened {};
  if (!script.file_ || ::fstat(writer.get(), &written) != 0 || ::fstat(script.file_.get(), &opened) != 0 ||
      !same_file(written, opened)) {
    return std::nullopt;
  }
  return script;
}

InstallScriptFile::InstallScriptFile(std::string directory, UniqueFd directory_fd, std::string name, UniqueFd file)
    : directory_(std::move(directory)),
      directory_fd_(std::move(directory_fd)),
      name_(std::move(name)),
      path_(directory_ + "/" + name_),
      file_(std::move(file)) {}

InstallScriptFile::InstallScriptFile(InstallScriptFile&& other) noexcept
    : directory_(std::exchange(other.directory_, std::string())),
      directory_fd_(std::move(other.directory_fd_)),
      name_(std::move(other.name_)),
      path_(std::move(other.path_)),
      file_(std::move(other.file_)) {}

InstallScriptFile::~InstallScriptFile() { remove(); }

void InstallScriptFile::remove() {
  if (!directory_fd_) return;
  ::unlinkat(directory_fd_.get(), name_.c_str(), 0);
  // rmdir works by name: only when the name still leads to our directory.
  struct stat ours {}, at_name {};
  if (::fstat(directory_fd_.get(), &ours) == 0 && ::lstat(directory_.c_str(), &at_name) == 0 &&
      same_file(ours, at_name)) {
    ::rmdir(directory_.c_str());
  }
  directory_fd_.reset();
}

}  // namespace plok

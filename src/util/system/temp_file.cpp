/*
 * Creates a uniquely named file and ties its removal to the one object that holds its path.
 */
#include "util/system/temp_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace plok {

std::optional<TempFile> TempFile::create() {
  std::error_code error;
  const auto dir = std::filesystem::temp_directory_path(error);
  if (error) return std::nullopt;
  // mkostemp overwrites the X's in place, so this string becomes the real path.
  std::string pattern = (dir / "plok-XXXXXX").string();
  UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!fd) return std::nullopt;
  if (::fchmod(fd.get(), S_IRUSR | S_IWUSR) != 0) {
    ::unlink(pattern.c_str());
    return std::nullopt;
  }
  return TempFile(std::move(pattern), std::move(fd));
}

// A moved-from string need not be empty; clearing it keeps the source's destructor from unlinking
// the file.
TempFile::TempFile(TempFile&& other) noexcept
    : path_(std::exchange(other.path_, std::string())), fd_(std::move(other.fd_)) {}

TempFile::~TempFile() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace plok

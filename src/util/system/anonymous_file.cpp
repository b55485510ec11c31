#include "util/system/anonymous_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace plok {

std::optional<UniqueFd> create_anonymous_file() {
  std::error_code error;
  const auto dir = std::filesystem::temp_directory_path(error);
  if (error) return std::nullopt;
  UniqueFd fd(::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR));
  if (fd) return fd;
  // A file system without unnamed files: the name lives only between these two calls.
  std::string pattern = (dir / "plok-XXXXXX").string();
  UniqueFd named(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!named) return std::nullopt;
  ::unlink(pattern.c_str());
  if (::fchmod(named.get(), S_IRUSR | S_IWUSR) != 0) return std::nullopt;
  return named;
}

}  // namespace plok

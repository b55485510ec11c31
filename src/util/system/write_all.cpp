/*
 * Shrinks a view of the unsent bytes after each write until none remain.
 */
#include "util/system/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace plok {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      // Bytes from earlier rounds stay written, and the caller isn't told how many.
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace plok

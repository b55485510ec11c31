#pragma once
// Writes a whole file so that a failure half-way (a full disk, a quota, a crash) never leaves
// the old content damaged.
#include <optional>
#include <string>
#include <string_view>

#include "tui/text/text.h"

namespace plok {

// Why a write failed: the system's error number, and its text for the user.
struct WriteError {
  int code = 0;
  std::string text() const;
};

// Writes `text` as UTF-8 to `path`, through a symbolic link to its target. Normally the text goes
// to a new file in the same directory, which is flushed and renamed over the old one; the old
// file's permission bits, and its owner and group where allowed, carry over. Where a rename
// would break what the user relies on (more hard links, a directory we may not write while the
// file is writable, a device) the file is overwritten in place, after reserving its new size.
// Gives the error on failure; the old file is then unchanged and no temporary
// file remains. `new_file_mode` applies to a file that does not exist yet (before the umask).
std::optional<WriteError> write_file_safely(const std::string& path, const tui::Text& text,
                                             unsigned new_file_mode = 0666);

// The same for content that need not be text (any bytes, written as they are).
std::optional<WriteError> write_bytes_safely(const std::string& path, std::string_view bytes,
                                             unsigned new_file_mode = 0666);

// Writes `text` to a new file at `path` with exactly the permission bits `mode`, in the same
// safe way; fails with EEXIST when something is there already, however late it appeared.
std::optional<WriteError> write_new_file_safely(const std::string& path, const tui::Text& text, unsigned mode);

}  // namespace plok

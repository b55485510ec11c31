#include "handlers/keys_save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

#include "globals.h"
#include "handlers/keys_save_tidy.h"
#include "tui/text/buffer.h"
#include "util/focus_access.h"

namespace plok {
namespace {

// Clears `save_in_progress` on every way out, so the external-change check resumes.
class SaveInProgress {
 public:
  SaveInProgress() { globals.save_in_progress = true; }
  ~SaveInProgress() { globals.save_in_progress = false; }
  SaveInProgress(const SaveInProgress&) = delete;
  SaveInProgress& operator=(const SaveInProgress&) = delete;
};

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string system_error_text(int error) { return std::strerror(error); }

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Overwrites the file in place (keeping its inode, owner and permissions), creating it if missing.
std::optional<std::string> write_text_file(const std::string& path, const tui::Text& text) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.get() < 0) return system_error_text(errno);
  bool ok = true;
  text.for_each_chunk(0, text.size(), [&](std::string_view chunk) { return ok = write_all(file.get(), chunk); });
  if (!ok) return system_error_text(errno);
  // Some file systems report a full disk only when the file is closed.
  if (::close(file.release()) != 0) return system_error_text(errno);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> save_main_text() {
  const std::lock_guard lock(state_lock);
  if (globals.read_only) return std::nullopt;
  const SaveInProgress in_progress;
  tui::Buffer& buffer = focus::main_buffer();
  const tui::Document before = buffer.document();
  const GitLineState git{globals.git_untracked, &globals.git_status_by_line};
  const tui::Text tidied = tidy_text_for_save(before.text(), git);
  if (auto error = write_text_file(globals.file_path, tidied)) return error;
  buffer.set_text(tidied, cursor_at_row_col(tidied, before.cursor_position_row(), before.cursor_position_col()));
  globals.saved_text = tidied;
  return std::nullopt;
}

}  // namespace plok

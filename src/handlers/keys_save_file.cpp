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
#include "util/unique_fd.h"
#include "util/write_all.h"

namespace plok {
namespace {

// Clears `save_in_progress` on every way out, so the external-change check resumes.
class SaveInProgress {
 public:
  SaveInProgress() {
    globals.save_in_progress = true;
    ++globals.save_count;
  }
  ~SaveInProgress() { globals.save_in_progress = false; }
  SaveInProgress(const SaveInProgress&) = delete;
  SaveInProgress& operator=(const SaveInProgress&) = delete;
};

std::string system_error_text(int error) { return std::strerror(error); }

// Overwrites the file in place (keeping its inode, owner and permissions), creating it if missing.
std::optional<std::string> write_text_file(const std::string& path, const tui::Text& text) {
  UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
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

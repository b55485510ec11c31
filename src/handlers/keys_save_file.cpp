#include "handlers/keys_save_file.h"

#include <mutex>
#include <utility>

#include "globals.h"
#include "handlers/keys_save_tidy.h"
#include "tui/text/buffer.h"
#include "util/editing/focus_access.h"
#include "util/files/safe_file_write.h"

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

}  // namespace

std::optional<std::string> save_main_text() {
  const std::lock_guard lock(state_lock);
  if (globals.read_only) return std::nullopt;
  const SaveInProgress in_progress;
  tui::Buffer& buffer = focus::main_buffer();
  const tui::Document before = buffer.document();
  const GitLineState git{globals.git_untracked, &globals.git_status_by_line};
  const tui::Text tidied = tidy_text_for_save(before.text(), git);
  if (const auto error = write_file_safely(globals.file_path, tidied)) return error->text();
  // Both ends of the selection keep their row and column, so the same characters stay selected.
  buffer.set_text(tidied, cursor_at_row_col(tidied, before.cursor_position_row(), before.cursor_position_col()));
  if (const auto& selection = before.selection()) {
    const auto [row, column] = before.translate_index_to_position(selection->anchor);
    buffer.set_selection(tui::Selection{cursor_at_row_col(tidied, row, column), selection->type});
  }
  globals.saved_text = tidied;
  return std::nullopt;
}

}  // namespace plok

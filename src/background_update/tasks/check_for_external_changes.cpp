#include "background_update/tasks/check_for_external_changes.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#include "dialogs/closable_dialog.h"
#include "globals.h"
#include "tui/text/buffer.h"
#include "tui/widgets/button.h"
#include "tui/widgets/label.h"
#include "util/editing/editing_primitives.h"
#include "util/editing/focus_access.h"
#include "util/files/read_file.h"

namespace plok {
namespace {

// A file changed again within this time of an earlier change can keep its size and time
// stamps (coarse file-system clocks), so its signature proves nothing yet.
constexpr std::chrono::seconds TIMESTAMP_GRANULARITY{2};

std::chrono::nanoseconds since_epoch(const timespec& t) {
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}


// What the check needs, copied under the state lock.
struct CheckInputs {
  std::string path;
  tui::Text saved_text;
  tui::Text text;
  std::uint64_t save_count = 0;
};

std::optional<CheckInputs> copy_inputs() {
  const std::lock_guard lock(state_lock);
  if (globals.save_in_progress || !focus::is_text_field_focused()) return std::nullopt;
  return CheckInputs{globals.file_path, globals.saved_text, focus::main_buffer().text(), globals.save_count};
}

void show_external_change_dialog() {
  auto ignore = std::make_shared<tui::Button>(U"Ignore");
  auto reload = std::make_shared<tui::Button>(U"Reload from disk", nullptr, 20);
  tui::DialogOptions options;
  options.title = tui::to_u32("File content of '" + globals.file_name + "' has changed");
  options.body = std::make_shared<tui::Label>(U"The file on disk has been externally modified.");
  options.buttons = {ignore, reload};
  options.modal = true;
  auto dialog = std::make_shared<ClosableDialog>(std::nullopt, 0, std::move(options));
  const std::weak_ptr<ClosableDialog> weak = dialog;
  const auto then_close = [weak](void (*action)()) {
    return [weak, action] {
      action();
      if (const auto d = weak.lock()) d->close();
    };
  };
  ignore->set_handler(then_close(ignore_external_change));
  reload->set_handler(then_close(reload_from_disk));
  dialog->show();
}

}  // namespace

std::optional<FileSignature> file_signature(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileSignature{};
    return std::nullopt;
  }
  return FileSignature{true,
                       static_cast<std::uint64_t>(info.st_dev),
                       static_cast<std::uint64_t>(info.st_ino),
                       static_cast<std::int64_t>(info.st_size),
                       since_epoch(info.st_mtim),
                       since_epoch(info.st_ctim)};
}

bool changed_recently(const FileSignature& signature, std::chrono::nanoseconds window) {
  if (!signature.exists) return false;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto near_now = [&](std::chrono::nanoseconds stamp) { return stamp > now - window && stamp < now + window; };
  return near_now(signature.modified) || near_now(signature.changed);
}

std::optional<tui::Text> CheckForExternalChanges::changed_disk_text(const std::string& path,
                                                                   const tui::Text& saved_text) {
  const auto before = file_signature(path);
  if (!before) return std::nullopt;
  if (checked_signature_ == before && checked_saved_text_.same_tree(saved_text)) return std::nullopt;
  checked_signature_.reset();
  std::optional<tui::Text> disk;
  try {
    // Compared as it is read, an unchanged file needs no second copy in memory; only a file
    // that differs (or is not UTF-8) is read whole.
    if (!file_holds_utf8_text(path, saved_text)) disk = read_file(path);
  } catch (const std::system_error&) {
    return std::nullopt;  // unreadable: try again next cycle
  }
  // Changed while being read: what was compared may be torn, so wait for the writer to finish.
  if (file_signature(path) != before) return std::nullopt;
  if (disk && *disk != saved_text) return disk;
  if (!changed_recently(*before, TIMESTAMP_GRANULARITY)) {
    checked_signature_ = before;
    checked_saved_text_ = saved_text;
  }
  return std::nullopt;
}

void CheckForExternalChanges::run() {
  const auto inputs = copy_inputs();
  if (!inputs) return;
  // The costly reads and comparisons run here, without the lock.
  const auto changed = changed_disk_text(inputs->path, inputs->saved_text);
  if (!changed) return;
  const tui::Text& disk = *changed;
  bool editor_holds_disk_text = disk == inputs->text;
  {
    const std::lock_guard lock(state_lock);
    // A save, a reload or an "Ignore" since the copy: decide again next cycle from fresh inputs.
    if (globals.save_in_progress || globals.save_count != inputs->save_count ||
        !globals.saved_text.same_tree(inputs->saved_text) || !focus::is_text_field_focused()) {
      return;
    }
    globals.saved_text = disk;
    const tui::Text& now = focus::main_buffer().text();
    if (!now.same_tree(inputs->text)) editor_holds_disk_text = now == disk;
    if (editor_holds_disk_text) return;
  }
  show_external_change_dialog();
}

void ignore_external_change() { globals.saved_text = read_file_or_empty(globals.file_path); }

void reload_from_disk() { reload_main_text_from_file(); }

}  // namespace plok

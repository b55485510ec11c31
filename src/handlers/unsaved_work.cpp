#include "handlers/unsaved_work.h"

#include <sys/stat.h>

#include <cerrno>

#include "dialogs/show_message.h"
#include "globals.h"
#include "tui/text/buffer.h"
#include "util/focus_access.h"
#include "util/safe_file_write.h"

namespace plok {
namespace {

constexpr unsigned kPrivate = 0600;
constexpr int kMaxNames = 1000;

std::string save_name(int number) {
  std::string name = globals.file_path + ".save";
  if (number > 0) name += "." + std::to_string(number);
  return name;
}

std::optional<struct timespec> modified(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info.st_mtim;
}

bool newer(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

std::optional<std::string> save_unsaved_work() {
  if (globals.read_only) return std::nullopt;
  const tui::Text text = focus::main_buffer().text();
  if (text == globals.saved_text) return std::nullopt;
  // Never over an existing file: an earlier ".save" may hold work the user still needs.
  for (int number = 0; number < kMaxNames; ++number) {
    const std::string path = save_name(number);
    const auto error = write_new_file_safely(path, text, kPrivate);
    if (!error) return path;
    if (error->code != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

void show_unsaved_work_notice_if_any() {
  const auto saved = modified(save_name(0));
  if (!saved) return;
  const auto file = modified(globals.file_path);
  if (file && !newer(*saved, *file)) return;
  show_message("Unsaved text found",
               "The text you had not saved when plok was last closed is in '" + globals.file_name + ".save'.");
}

}  // namespace plok

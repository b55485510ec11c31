/*
 * Rescues text that differs from the last saved state into a new file, and later tells the user
 * where it is. save_unsaved_work tries the place beside the edited file first and the fallback
 * folder second. show_unsaved_work_notice_if_any looks in the same two places, takes the newest
 * rescue and stays silent when the edited file is at least as new.
 */
#include "handlers/unsaved_work.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "dialogs/show_message.h"
#include "globals.h"
#include "tui/text/buffer.h"
#include "util/editing/focus_access.h"
#include "util/files/safe_file_write.h"

namespace plok {
namespace {

// Only the owner may read or write a rescue file.
constexpr unsigned PRIVATE = 0600;
constexpr int MAX_NAMES = 1000;

std::optional<struct timespec> modified(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info.st_mtim;
}

bool newer(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Never over an existing file: an earlier rescue may hold work the user still needs.
std::optional<std::string> write_first_free(const std::string& base, const tui::Text& text) {
  for (int number = 0; number < MAX_NAMES; ++number) {
    const std::string path = numbered_name(base, number);
    const auto error = write_new_file_safely(path, text, PRIVATE);
    if (!error) return path;
    // Only a taken name leads to the next number; another error ends the search at once, and
    // save_unsaved_work can go on to the fallback.
    if (error->code != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

struct RescueFile {
  std::string path;
  timespec modified;
};

// The newest of the two places' rescue files.
std::optional<RescueFile> newest_rescue_file(const RescuePlaces& places) {
  std::optional<RescueFile> newest;
  for (const std::string* base : {&places.beside, &places.fallback}) {
    if (base->empty()) continue;
    const auto files = rescue_files(*base);
    if (files.empty()) continue;
    // Only the first name of each list is looked at, so the result rests on the order rescue_files
    // gives.
    const auto time = modified(files.front());
    if (time && (!newest || newer(*time, newest->modified))) newest = RescueFile{files.front(), *time};
  }
  return newest;
}

// Beside the file its name is enough; elsewhere the user needs the whole path.
std::string shown_name(const std::string& path, const RescuePlaces& places) {
  if (std::filesystem::path(path).parent_path() == std::filesystem::path(places.beside).parent_path()) {
    return std::filesystem::path(path).filename().string();
  }
  return path;
}

}  // namespace

// The result is the path written; nullopt stands both for nothing to rescue and for a rescue that
// failed in both places.
std::optional<std::string> save_unsaved_work(const RescuePlaces& places) {
  if (globals.read_only) return std::nullopt;
  const tui::Text text = focus::main_buffer().text();
  if (text == globals.saved_text) return std::nullopt;
  if (auto written = write_first_free(places.beside, text)) return written;
  if (!make_fallback_folder(places.fallback_folder)) return std::nullopt;
  return write_first_free(places.fallback, text);
}

void show_unsaved_work_notice_if_any(const RescuePlaces& places) {
  const auto rescued = newest_rescue_file(places);
  if (!rescued) return;
  const auto file = modified(globals.file_path);
  // A missing edited file keeps the notice, while equal times suppress it.
  if (file && !newer(rescued->modified, *file)) return;
  show_message("Unsaved text found", "The text you had not saved when plok was last closed is in '" +
                                         shown_name(rescued->path, places) + "'.");
}

}  // namespace plok

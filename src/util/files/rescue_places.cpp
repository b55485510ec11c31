/*
 * Works out where unsaved text can go, prepares the private folder for it and finds such files
 * again. rescue_places gives a base path for each of the two places, numbered_name makes the
 * further names from a base, and rescue_files matches that same scheme, so the two must change
 * together. Working out the places creates nothing; the folder only comes with
 * make_fallback_folder.
 */
#include "util/files/rescue_places.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "util/files/file_name_limit.h"
#include "util/text/sha256.h"

namespace plok {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view SUFFIX = ".save";
constexpr std::size_t HASH_BYTES = 8;           // shown as 16 hex digits
constexpr std::size_t ROOM_FOR_NUMBER = 4;       // ".999"
constexpr mode_t OWNER_ONLY = S_IRWXU;

// A HOME that belongs to someone else (sudo keeping the user's HOME) is not ours to write.
bool is_other_users(const char* directory) {
  struct stat info {};
  // A directory that stat cannot reach is not counted as another user's, so a HOME still to be
  // created is accepted.
  return ::stat(directory, &info) == 0 && info.st_uid != ::geteuid();
}

// XDG's state home: a relative XDG_STATE_HOME counts as unset.
std::string state_home() {
  const char* xdg = std::getenv("XDG_STATE_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/' && !is_other_users(home)) return std::string(home) + "/.local/state";
  const passwd* entry = ::getpwuid(::geteuid());
  if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
    return std::string(entry->pw_dir) + "/.local/state";
  }
  return "";
}

std::string short_hash(std::string_view text) {
  const Sha256Digest digest = sha256(text);
  static constexpr char HEX[] = "0123456789abcdef";
  std::string hex;
  for (std::size_t i = 0; i < HASH_BYTES; ++i) {
    hex += HEX[digest[i] >> 4];
    hex += HEX[digest[i] & 0xF];
  }
  return hex;
}

// "<name>-<hash>.save", the name cut so that a number after it still fits.
std::string fallback_name(const fs::path& absolute) {
  // Hashed from the whole path before the cut, so two long names cut to the same text still differ
  // here.
  const std::string hash = short_hash(absolute.string());
  // The dash, 16 hash digits, 5 suffix bytes and 4 for the number leave the name
  // MAX_FILE_NAME_BYTES less 26.
  const std::size_t room = MAX_FILE_NAME_BYTES - 1 - hash.size() - SUFFIX.size() - ROOM_FOR_NUMBER;
  return cut_file_name(absolute.filename().string(), room) + "-" + hash + std::string(SUFFIX);
}

bool is_number(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool is_rescue_name(std::string_view name, std::string_view base) {
  // With base "a.save", the names "a.save" and "a.save.12" match; "a.save.", "a.save.x" and
  // "a.save2" do not.
  if (!name.starts_with(base)) return false;
  name.remove_prefix(base.size());
  return name.empty() || (name.starts_with('.') && is_number(name.substr(1)));
}

}  // namespace

RescuePlaces rescue_places(const std::string& file_path) {
  RescuePlaces places;
  places.beside = file_path + std::string(SUFFIX);
  const std::string state = state_home();
  std::error_code error;
  const fs::path absolute = fs::absolute(file_path, error).lexically_normal();
  // beside is already set, so a user without a usable home still gets that place.
  if (state.empty() || error) return places;
  places.fallback_folder = state + "/plok/rescue";
  places.fallback = places.fallback_folder + "/" + fallback_name(absolute);
  return places;
}

std::string numbered_name(const std::string& base, int number) {
  return number == 0 ? base : base + "." + std::to_string(number);
}

bool make_fallback_folder(const std::string& folder) {
  if (folder.empty()) return false;
  fs::path partial;
  for (const auto& part : fs::path(folder)) {
    partial /= part;
    // An absolute path starts with the root, so folders are made from the top down, and EEXIST is
    // normal for those already there.
    if (::mkdir(partial.c_str(), OWNER_ONLY) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  // EEXIST also comes for a file or a link at that name; lstat does not follow the link, so it is
  // refused here.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
  return (info.st_mode & 07777) == OWNER_ONLY || ::chmod(folder.c_str(), OWNER_ONLY) == 0;
}

std::vector<std::string> rescue_files(const std::string& base) {
  const fs::path base_path(base);
  const fs::path directory = base_path.has_parent_path() ? base_path.parent_path() : fs::path(".");
  const std::string base_name = base_path.filename().string();
  std::vector<std::pair<fs::file_time_type, std::string>> found;
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!is_rescue_name(name, base_name) || !it->is_regular_file(error)) continue;
    std::error_code time_error;
    const auto time = fs::last_write_time(it->path(), time_error);
    if (!time_error) found.emplace_back(time, (base_path.parent_path() / name).string());
  }
  // Pairs order by time first; equal times fall back to the path, in descending order.
  std::ranges::sort(found, std::greater<>());
  std::vector<std::string> files;
  for (auto& [time, path] : found) files.push_back(std::move(path));
  return files;
}

}  // namespace plok

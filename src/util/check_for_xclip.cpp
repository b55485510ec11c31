/*
 * Searches the directories of a path list for xclip and, when it is absent, ends startup with
 * instructions for installing it. The search and the message take the list as an argument; only
 * the last step reads the environment and exits.
 */
#include "util/check_for_xclip.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace plok {

namespace {

bool is_executable_file(const std::string& path) {
  struct stat info {};
  // Directories often have execute permission too, so the regular file test is needed. stat
  // follows links, so a link to a program counts.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> find_executable(std::string_view name, std::string_view search_path) {
  std::size_t start = 0;
  // The end itself is a valid start, so "/bin:" also yields a last empty entry, and an empty list
  // yields one.
  while (start <= search_path.size()) {
    const std::size_t colon = std::min(search_path.find(':', start), search_path.size());
    const std::string_view dir = search_path.substr(start, colon - start);
    std::string candidate = dir.empty() ? std::string(name) : std::string(dir) + "/" + std::string(name);
    if (is_executable_file(candidate)) return candidate;
    start = colon + 1;
  }
  return std::nullopt;
}

std::optional<StartupMessage> xclip_check(std::string_view search_path) {
  if (find_executable("xclip", search_path)) return std::nullopt;
  return StartupMessage{
      message_lines({
          "xclip is needed for system-wide clipboard support.",
          "Please install it:",
          "",
          "    sudo apt install xclip",
          "",
          "If you're on a headless system you can bypass this check by running:",
          "",
          "    plok <file> --headless",
          "",
      }),
      1};
}

void check_for_xclip() {
  const char* path = std::getenv("PATH");
  // Without PATH, look where the system would.
  if (const auto message = xclip_check(path ? path : "/usr/bin:/bin")) exit_with(*message);
}

}  // namespace plok

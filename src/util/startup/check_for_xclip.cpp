/*
 * Ends start-up with install instructions when the search finds no xclip; the check takes its
 * search path as an argument, so only the outer function reads the environment.
 */
#include "util/startup/check_for_xclip.h"

#include <cstdlib>

#include "util/system/executable_search.h"

namespace plok {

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
  // A PATH that is set but empty is passed on unchanged; only null gets the fallback.
  const char* path = std::getenv("PATH");
  // Without PATH, look where the system would.
  if (const auto message = xclip_check(path ? path : "/usr/bin:/bin")) exit_with(*message);
}

}  // namespace plok

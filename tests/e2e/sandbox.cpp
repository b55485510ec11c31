/*
 * Builds a private directory tree for one test and the command line that runs the program inside
 * it. The constructor fills bin() with a fake xclip and links to a few system tools. environment()
 * makes bin() the whole PATH and points HOME and TMPDIR into the tree, and plok() combines this
 * with the binary and the working directory. run_unprivileged() can then rewrite such a command to
 * run as another user, which is why the directories are opened to everyone.
 */
#include "sandbox.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace e2e {

namespace fs = std::filesystem;

namespace {

// PLOK_E2E_BINARY runs the tests against another build of the program.
std::string plok_binary() {
  const char* chosen = std::getenv("PLOK_E2E_BINARY");
  // A variable that is set but empty counts as unset, and the built-in path is used.
  return chosen != nullptr && *chosen != '\0' ? chosen : PLOK_BINARY;
}
constexpr const char* SETPRIV = "/usr/bin/setpriv";
constexpr const char* NOBODY_ID = "65534";

// Understands the arguments the editor uses: "-selection NAME" and "-o" for output.
constexpr std::string_view FAKE_XCLIP = R"(#!/bin/sh
selection=primary
mode=in
while [ $# -gt 0 ]; do
  case "$1" in
    -selection|-sel) selection=$2; shift ;;
    -o|-out) mode=out ;;
    -i|-in) mode=in ;;
  esac
  shift
done
store="$(dirname "$0")/../xclip-$selection"
if [ "$mode" = out ]; then
  [ -f "$store" ] && exec cat "$store"
  exit 1
fi
exec cat > "$store"
)";

// Searches a fixed list of directories, not the caller's PATH, and returns an empty path when the
// tool is in none of them.
fs::path find_on_system_path(std::string_view name) {
  for (const char* dir : {"/usr/local/bin", "/usr/bin", "/bin"}) {
    const fs::path candidate = fs::path(dir) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace

Sandbox::Sandbox() {
  fs::create_directories(work());
  fs::create_directories(bin());
  fs::create_directories(tmp());
  fs::permissions(work(), fs::perms::all);
  fs::permissions(tmp(), fs::perms::all | fs::perms::sticky_bit);
  const fs::path xclip = dir_.write_file("bin/xclip", FAKE_XCLIP);
  fs::permissions(xclip, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  // The fake xclip stores selections here, also when plok runs as another user.
  fs::permissions(root(), fs::perms::all);
  // The program finds only what is linked here; "cat" and "dirname" are needed by the fake xclip
  // itself. A tool the system lacks is left out without an error.
  for (const char* tool : {"git", "diff", "sh", "cat", "dirname"}) {
    const fs::path real = find_on_system_path(tool);
    if (!real.empty()) fs::create_symlink(real, bin() / tool);
  }
}

fs::path Sandbox::write_file(const fs::path& relative, std::string_view content) const {
  return dir_.write_file(fs::path("work") / relative, content);
}

// Returns "" when nothing has been stored under that selection, since the file does not exist
// then.
std::string Sandbox::xclip_selection(std::string_view selection) const {
  std::ifstream in(root() / ("xclip-" + std::string(selection)), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// With bin() as the whole PATH, removing this one file makes xclip unavailable even where the
// system has a real one.
void Sandbox::remove_xclip() const { fs::remove(bin() / "xclip"); }

std::vector<std::string> Sandbox::environment() const {
  return {
      "PATH=" + bin().string(),
      "HOME=" + work().string(),
      "TMPDIR=" + tmp().string(),
      "USER=plok-e2e",
      "TERM=xterm-256color",
      "LANG=C.UTF-8",
      "LC_ALL=C.UTF-8",
  };
}

Command Sandbox::plok(std::vector<std::string> args) const {
  Command command{{plok_binary()}, environment(), work()};
  command.argv.insert(command.argv.end(), args.begin(), args.end());
  return command;
}

// Returns false only for root without setpriv, leaving the command as it was. For other users
// there is nothing to do. Otherwise setpriv and its options go in front, and "--" keeps the
// program's own arguments from being read as setpriv options.
bool run_unprivileged(Command& command) {
  if (getuid() != 0) return true;
  if (access(SETPRIV, X_OK) != 0) return false;
  std::vector<std::string> wrapped{SETPRIV,  std::string("--reuid=") + NOBODY_ID,
                                   std::string("--regid=") + NOBODY_ID, "--clear-groups", "--"};
  wrapped.insert(wrapped.end(), command.argv.begin(), command.argv.end());
  command.argv = std::move(wrapped);
  return true;
}

}  // namespace e2e

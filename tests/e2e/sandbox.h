#pragma once
// A throw-away world for one run of the program: a working directory, a private temporary
// directory, and a bin directory that is the whole search path. The bin directory holds a fake
// xclip (it keeps each selection in a file of the sandbox) and links to the real git, diff and sh,
// so tests decide which outside programs exist.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "temp_dir.h"

namespace e2e {

class Sandbox {
 public:
  Sandbox();

  const std::filesystem::path& root() const { return dir_.path(); }
  std::filesystem::path work() const { return root() / "work"; }
  std::filesystem::path bin() const { return root() / "bin"; }
  std::filesystem::path tmp() const { return root() / "tmp"; }

  // Writes a file relative to work() and returns its full path.
  std::filesystem::path write_file(const std::filesystem::path& relative, std::string_view content) const;
  // Text last stored by the fake xclip for a selection ("primary", "clipboard"); empty if none.
  std::string xclip_selection(std::string_view selection) const;
  void remove_xclip() const;

  // plok with `args`, run in work() with this sandbox's environment.
  Command plok(std::vector<std::string> args) const;
  std::vector<std::string> environment() const;

 private:
  TempDir dir_;
};

// The same command run as the unprivileged user "nobody" (through setpriv when the tests run as
// root). Returns false when that is not possible here.
bool run_unprivileged(Command& command);

}  // namespace e2e

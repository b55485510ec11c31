#pragma once
// The installation script on disk for sh. It lies in a new directory that only we may write
// (mode 0700), and sh reads it through the descriptor it was written with, so a file or directory
// put in its place after the signature check is never what runs.
#include <optional>
#include <string>
#include <string_view>

#include "util/system/unique_fd.h"

namespace plok {

class InstallScriptFile {
 public:
  // A new directory "plok-XXXXXX" in the temporary directory holding `name` with `content`;
  // nullopt when it cannot be made.
  static std::optional<InstallScriptFile> write(std::string_view name, std::string_view content);

  InstallScriptFile(InstallScriptFile&& other) noexcept;
  InstallScriptFile& operator=(InstallScriptFile&&) = delete;
  InstallScriptFile(const InstallScriptFile&) = delete;
  InstallScriptFile& operator=(const InstallScriptFile&) = delete;
  ~InstallScriptFile();  // removes the file and its directory

  const std::string& path() const { return path_; }
  // Read-only, at the start of the content.
  int fd() const { return file_.get(); }

 private:
  InstallScriptFile(std::string directory, UniqueFd directory_fd, std::string name, UniqueFd file);
  void remove();

  std::string directory_;
  UniqueFd directory_fd_;
  std::string name_;
  std::string path_;
  UniqueFd file_;
};

}  // namespace plok

#pragma once
// A private temporary file (mode 0600) that is removed when it goes out of scope.
#include <optional>
#include <string>

#include "util/system/unique_fd.h"

namespace plok {

class TempFile {
 public:
  // A new file in the temporary directory; nullopt when none can be made.
  static std::optional<TempFile> create();

  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&&) = delete;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();

  const std::string& path() const { return path_; }
  int fd() const { return fd_.get(); }

 private:
  TempFile(std::string path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}
  std::string path_;
  UniqueFd fd_;
};

}  // namespace plok

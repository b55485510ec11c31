#pragma once
// A private directory that exists for the lifetime of the object.
#include <filesystem>
#include <string_view>

namespace e2e {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `content` to path()/relative (parents created) and returns the full path.
  std::filesystem::path write_file(const std::filesystem::path& relative, std::string_view content) const;

 private:
  std::filesystem::path path_;
};

}  // namespace e2e

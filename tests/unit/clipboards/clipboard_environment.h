#pragma once
// A throw-away temporary directory used as TMPDIR, a fixed USER, and a search path whose first
// entry may hold a fake xclip. Everything is put back afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace plok::testing {

class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) value_ = value;
  }
  ~SavedVariable() {
    if (value_) {
      ::setenv(name_, value_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  SavedVariable(const SavedVariable&) = delete;
  SavedVariable& operator=(const SavedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> value_;
};

// Stores what it is given per selection in files beside itself, and prints "primary" for -o.
inline constexpr const char* STORING_XCLIP = R"(#!/bin/sh
dir=$(dirname "$0")
if [ "$3" = "-o" ]; then cat "$dir/selection-$2"; else cat > "$dir/selection-$2"; fi
)";
inline constexpr const char* FAILING_XCLIP = "#!/bin/sh\necho 'Error: Can't open display' >&2\nexit 1\n";

class ClipboardEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/plok-clipboard-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    tmp_ = root_ / "tmp";
    bin_ = root_ / "bin";
    std::filesystem::create_directories(tmp_);
    std::filesystem::create_directories(bin_);
    ::setenv("TMPDIR", tmp_.c_str(), 1);
    ::setenv("USER", "tester", 1);
    ::unsetenv("DISPLAY");
    use_no_xclip();
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Places a fake xclip first on the search path, or none at all (no X tool, as on a server).
  void use_xclip(const char* script) {
    const auto path = bin_ / "xclip";
    std::ofstream(path) << script;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    ::setenv("PATH", (bin_.string() + ":" + old_path_.value_or("/usr/bin:/bin")).c_str(), 1);
  }
  void use_no_xclip() { ::setenv("PATH", bin_.c_str(), 1); }

  std::filesystem::path clipboard_file() const { return tmp_ / "plok_clipboard_tester"; }
  std::optional<std::string> selection(const std::string& name) const { return read(bin_ / ("selection-" + name)); }

  static std::optional<std::string> read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }
  static void write(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }

  std::filesystem::path root_, tmp_, bin_;

 private:
  static std::optional<std::string> current_path() {
    const char* value = std::getenv("PATH");
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  std::optional<std::string> old_path_ = current_path();
  SavedVariable saved_tmpdir_{"TMPDIR"}, saved_user_{"USER"}, saved_path_{"PATH"}, saved_display_{"DISPLAY"};
};

}  // namespace plok::testing

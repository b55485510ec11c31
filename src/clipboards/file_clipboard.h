#pragma once
// A per-user clipboard file in the temporary directory, used when the X selections cannot be.
// It holds the UTF-8 text encoded as Base64 and nothing else, readable by its owner only.
#include <optional>
#include <string>
#include <string_view>

namespace plok {

// The value of USER, or "" when it is not set.
std::string get_username();

class FileClipboard {
 public:
  // Computed anew on each call: TMPDIR (when it names a usable directory) or /tmp,
  // joined with "plok_clipboard_{user}".
  static std::string get_path();
  // False when the file cannot be written, is not a regular file, or belongs to someone else.
  static bool write(std::string_view text);
  // A missing file gives "". nullopt when the file cannot be used or does not hold Base64 of UTF-8.
  static std::optional<std::string> read();
};

}  // namespace plok

#pragma once
// Refresh task: notices when another program changed the edited file and asks whether to keep
// the editor's text or to reload the file. It compares content with `saved_text`, never times.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "tui/text/text.h"

namespace plok {

// What stat() says of a file; equal signatures let a check skip reading the file again.
struct FileSignature {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::chrono::nanoseconds modified{0};
  std::chrono::nanoseconds changed{0};
  bool operator==(const FileSignature&) const = default;
};

// nullopt when stat() fails for another reason than a missing file.
std::optional<FileSignature> file_signature(const std::string& path);

class CheckForExternalChanges {
 public:
  // Reads the file without the state lock, so typing never waits for the disk; a save that
  // starts meanwhile makes the check give up this cycle and start over in the next one.
  void run();

 private:
  std::optional<tui::Text> disk_text(const std::string& path);

  // The last read, reused while the file's signature stays the same. Only a cache: the
  // decision is always taken against the current `saved_text`.
  std::optional<FileSignature> read_signature_;
  tui::Text read_text_;
  tui::Text saved_text_equal_to_read_;  // a `saved_text` found equal to `read_text_`
  bool read_equals_saved_text_ = false;
};

// The dialog's buttons, on the UI thread.
void ignore_external_change();
void reload_from_disk();

}  // namespace plok

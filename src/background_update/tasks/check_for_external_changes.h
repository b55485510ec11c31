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

// The file was changed within `window` of now, on either side: it may change again without a new
// size or time stamp (coarse file-system clocks). A stamp far in the future proves as much as one
// far in the past, since the next write stamps the present.
bool changed_recently(const FileSignature& signature, std::chrono::nanoseconds window);

class CheckForExternalChanges {
 public:
  // Reads the file without the state lock, so typing never waits for the disk; a save that
  // starts meanwhile makes the check give up this cycle and start over in the next one.
  void run();

 private:
  // The file's text when it holds something else than `saved_text`; nullopt when it holds the
  // same or when that cannot be told this cycle.
  std::optional<tui::Text> changed_disk_text(const std::string& path, const tui::Text& saved_text);

  // The file's signature when it last held `checked_saved_text_`; while both stay the same, the
  // file is not read again. Only a cache: the decision is always taken against `saved_text`.
  std::optional<FileSignature> checked_signature_;
  tui::Text checked_saved_text_;
};

// The dialog's buttons, on the UI thread.
void ignore_external_change();
void reload_from_disk();

}  // namespace plok

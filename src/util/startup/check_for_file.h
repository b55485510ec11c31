#pragma once
// The checks that the named file can be edited, run before the screen starts.
#include <string>

#include "util/startup/startup_exit.h"

namespace plok {

enum class FileCheckVerdict {
  Editable,     // go on
  AskReadOnly,  // readable but not writable: offer read-only mode
  Refused,      // tell the user and end the process
};

struct FileCheckResult {
  FileCheckVerdict verdict = FileCheckVerdict::Editable;
  StartupMessage message;  // for AskReadOnly: the lines before the prompt
};

// Runs the checks in order on `path`. Access tests use the real user id and are skipped for
// root. A path with no entry at all is probed by creating and removing a file there; nothing
// that already exists is ever written to or removed.
FileCheckResult evaluate_file(const std::string& path, bool ignore_readonly, bool is_root);

inline constexpr const char* READ_ONLY_PROMPT =
    "Press Enter to continue in read-only mode or Ctrl+C to quit...";

// Checks `globals.file_path`: returns when it can be edited (setting `globals.read_only` when
// the user accepts read-only mode) and ends the process otherwise.
void check_for_file(bool ignore_readonly);

}  // namespace plok

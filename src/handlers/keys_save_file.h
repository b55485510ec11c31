#pragma once
// Writing the main text area to the edited file.
#include <optional>
#include <string>

namespace plok {

// Tidies the main text area's text, writes it to `file_path` and records it as `saved_text`,
// all under the state lock with `save_in_progress` set. Does nothing while read-only.
// Returns the system's reason when the write failed; the text area, its cursor and
// `saved_text` then stay as they were.
std::optional<std::string> save_main_text();

}  // namespace plok

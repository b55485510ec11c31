#pragma once
// A private scratch file with no name: it is gone with its last descriptor, so a process that
// ends at any moment leaves nothing behind in the temporary directory.
#include <optional>

#include "util/system/unique_fd.h"

namespace plok {

// A new file (mode 0600) in the temporary directory, already unlinked; nullopt when none can be
// made. Another program reads it through the descriptor, e.g. passed as /dev/fd/N.
std::optional<UniqueFd> create_anonymous_file();

}  // namespace plok

#pragma once
// Blocking write of a whole byte string to a file descriptor.
#include <string_view>

namespace plok {

// Retries after interruptions and partial writes; false on any other error.
bool write_all(int fd, std::string_view bytes);

}  // namespace plok

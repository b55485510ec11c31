#pragma once
// File systems take names of at most 255 bytes; names we make from a user's file name are cut
// to fit, at a character boundary.
#include <cstddef>
#include <string>
#include <string_view>

namespace plok {

inline constexpr std::size_t MAX_FILE_NAME_BYTES = 255;

// The longest start of `name` of at most `bytes` bytes that does not end inside a UTF-8 character.
std::string cut_file_name(std::string_view name, std::size_t bytes);

}  // namespace plok

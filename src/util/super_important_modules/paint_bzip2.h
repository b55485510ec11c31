#pragma once
// bzip2 around the paint file's object stream.
#include <cstddef>
#include <string>
#include <string_view>

namespace plok::paint {

// More than any board of one screen needs; a small file cannot unpack into more.
inline constexpr std::size_t MAX_UNPACKED_BYTES = std::size_t{64} << 20;

// Compression level 9.
std::string bzip2_compress(std::string_view data);

// One or more bzip2 streams back to back. Throws PaintFormatError when the data is damaged or
// unpacks to more than `limit` bytes.
std::string bzip2_decompress(std::string_view data, std::size_t limit = MAX_UNPACKED_BYTES);

}  // namespace plok::paint

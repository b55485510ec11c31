#pragma once
// SHA-256 (FIPS 180-4) of a byte string; small enough that no crypto library has to be loaded
// at start for it.
#include <array>
#include <cstdint>
#include <string_view>

namespace plok {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::string_view bytes);

}  // namespace plok

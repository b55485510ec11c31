#pragma once
// What the build fixes (generated version_info.cpp and build_settings.cpp): the release version,
// "dev" without one, and the self-update's server address and signing key.
#include <string_view>

namespace plok {
std::string_view build_version();
// Scheme and host, e.g. "https://example.org".
std::string_view build_update_server();
// The Ed25519 public key that signs installation scripts: its 32 raw bytes in Base64.
std::string_view build_update_public_key();
}  // namespace plok

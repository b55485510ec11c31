#pragma once
// Checks a detached Ed25519 signature of a downloaded installation script.
#include <string_view>

namespace plok {

// `signature_base64`: the 64-byte signature in Base64, surrounding white space ignored.
// `public_key_base64`: the key's 32 raw bytes in Base64. False for anything malformed.
bool signature_is_valid(std::string_view message, std::string_view signature_base64,
                        std::string_view public_key_base64);

}  // namespace plok

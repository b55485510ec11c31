#pragma once
// Checks a detached Ed25519 signature of a downloaded installation script.
#include <string>
#include <string_view>

namespace plok {

// What a release's signature covers: one line naming the script and the release number
// ("plok linux 1.0.10"), then the script. A signed script is thus good for that one release
// only, and cannot be offered again under a newer number.
std::string signed_release_text(std::string_view script_name, std::string_view version, std::string_view script);

// `signature_base64`: the 64-byte signature in Base64, surrounding white space ignored.
// `public_key_base64`: the key's 32 raw bytes in Base64. False for anything malformed.
bool signature_is_valid(std::string_view message, std::string_view signature_base64,
                        std::string_view public_key_base64);

}  // namespace plok

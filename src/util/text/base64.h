#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
#include <optional>
#include <string>
#include <string_view>

namespace plok {

std::string base64_encode(std::string_view bytes);

// Gives nullopt for anything but well-formed padded Base64 (no blanks or line breaks inside).
std::optional<std::string> base64_decode(std::string_view encoded);

}  // namespace plok

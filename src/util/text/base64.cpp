#include "util/text/base64.h"

#include <openssl/evp.h>

#include <algorithm>

namespace plok {
namespace {

bool is_base64_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// The decoder of the library skips blanks and accepts padding anywhere; the clipboard file must
// hold nothing but the encoded text, so the shape is checked here first.
bool is_well_formed(std::string_view encoded) {
  if (encoded.size() % 4 != 0) return false;
  const std::size_t data_end = encoded.find_last_not_of('=');
  const std::size_t padding = data_end == std::string_view::npos ? encoded.size() : encoded.size() - data_end - 1;
  if (padding > 2) return false;
  return std::all_of(encoded.begin(), encoded.end() - static_cast<std::ptrdiff_t>(padding), is_base64_char);
}

const unsigned char* as_bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string encoded(4 * ((bytes.size() + 2) / 3), '\0');
  if (bytes.empty()) return encoded;
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), as_bytes(bytes),
                                      static_cast<int>(bytes.size()));
  encoded.resize(static_cast<std::size_t>(std::max(written, 0)));
  return encoded;
}

std::optional<std::string> base64_decode(std::string_view encoded) {
  if (!is_well_formed(encoded)) return std::nullopt;
  if (encoded.empty()) return std::string();
  std::string decoded(3 * encoded.size() / 4, '\0');
  const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()), as_bytes(encoded),
                                      static_cast<int>(encoded.size()));
  if (written < 0) return std::nullopt;
  // The library counts the padding as decoded zero bytes.
  const std::size_t padding = encoded.size() - (encoded.find_last_not_of('=') + 1);
  decoded.resize(static_cast<std::size_t>(written) - padding);
  return decoded;
}

}  // namespace plok

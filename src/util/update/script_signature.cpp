/*
 * Builds the text a release signature covers and verifies Ed25519 signatures. Verification first
 * decodes key and signature to their exact sizes, then works through a table of OpenSSL functions
 * that may be absent. Each failing step returns false, so true means that the final verify call
 * itself succeeded.
 */
#include "util/update/script_signature.h"

#include <memory>
#include <optional>
#include <string>

#include "util/text/base64.h"
#include "util/text/trim.h"
#include "util/update/openssl_functions.h"

namespace plok {
namespace {

constexpr std::size_t KEY_BYTES = 32;
constexpr std::size_t SIGNATURE_BYTES = 64;

struct PkeyDeleter {
  const CryptoFunctions* crypto;
  void operator()(EVP_PKEY* key) const { crypto->pkey_free(key); }
};
struct MdContextDeleter {
  const CryptoFunctions* crypto;
  void operator()(EVP_MD_CTX* context) const { crypto->md_ctx_free(context); }
};

std::optional<std::string> decode_exact(std::string_view base64, std::size_t bytes) {
  auto decoded = base64_decode(trim(base64));
  if (!decoded || decoded->size() != bytes) return std::nullopt;
  return decoded;
}

const unsigned char* bytes_of(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

std::string signed_release_text(std::string_view script_name, std::string_view version, std::string_view script) {
  std::string text = "plok ";
  // The newline ends the header line, so the version must hold none; the updater passes only text
  // that parsed as digits and dots.
  text.append(script_name).append(" ").append(version).append("\n").append(script);
  return text;
}

bool signature_is_valid(std::string_view message, std::string_view signature_base64,
                        std::string_view public_key_base64) {
  const auto key_bytes = decode_exact(public_key_base64, KEY_BYTES);
  const auto signature = decode_exact(signature_base64, SIGNATURE_BYTES);
  if (!key_bytes || !signature) return false;
  // Without the library nothing can be checked, so nothing passes.
  const CryptoFunctions* crypto = crypto_functions();
  if (!crypto) return false;
  std::unique_ptr<EVP_PKEY, PkeyDeleter> key(
      crypto->pkey_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes_of(*key_bytes), key_bytes->size()),
      PkeyDeleter{crypto});
  // Declared after the key, so it is destroyed first, while the key it was initialised with still
  // exists.
  std::unique_ptr<EVP_MD_CTX, MdContextDeleter> context(crypto->md_ctx_new(), MdContextDeleter{crypto});
  if (!key || !context) return false;
  // Ed25519 does its own hashing, so no digest is named and the message goes in whole, in one
  // call.
  if (crypto->digest_verify_init(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  // OpenSSL gives 1 for a match, 0 for a mismatch and possibly a negative value for other errors,
  // which a plain truth test would accept.
  return crypto->digest_verify(context.get(), bytes_of(*signature), signature->size(), bytes_of(message),
                               message.size()) == 1;
}

}  // namespace plok

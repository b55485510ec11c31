/*
 * Finds OpenSSL functions in the shared libraries at run time and hands them out as tables of
 * pointers. Each table is filled on the first request for it and then kept. The two load
 * independently, so one can be null while the other is usable, and callers have to test each.
 */
#include "util/update/openssl_functions.h"

#include <openssl/opensslv.h>

#include <optional>
#include <string>

#include "util/system/shared_library.h"

namespace plok {
namespace {

// Built against major version 3, "libssl" becomes "libssl.so.3"; the pointer types come from the
// same headers, so library and signatures belong together.
std::optional<SharedLibrary> open_openssl(const std::string& name) {
  return SharedLibrary::open(name + ".so." + std::to_string(OPENSSL_VERSION_MAJOR));
}

std::optional<CryptoFunctions> load_crypto() {
  const auto library = open_openssl("libcrypto");
  if (!library) return std::nullopt;
  CryptoFunctions f{};
  const bool found = library->resolve("EVP_PKEY_new_raw_public_key", f.pkey_new_raw_public_key) &&
                     library->resolve("EVP_PKEY_free", f.pkey_free) &&
                     library->resolve("EVP_MD_CTX_new", f.md_ctx_new) &&
                     library->resolve("EVP_MD_CTX_free", f.md_ctx_free) &&
                     library->resolve("EVP_DigestVerifyInit", f.digest_verify_init) &&
                     library->resolve("EVP_DigestVerify", f.digest_verify) &&
                     library->resolve("X509_STORE_load_file", f.store_load_file);
  // One missing function rejects the whole table, so a caller that gets a table need not test its
  // pointers.
  if (!found) return std::nullopt;
  return f;
}

std::optional<TlsFunctions> load_tls() {
  const auto library = open_openssl("libssl");
  if (!library) return std::nullopt;
  TlsFunctions f{};
  if (!library->resolve("SSL_CTX_get_cert_store", f.ctx_get_cert_store)) return std::nullopt;
  return f;
}

}  // namespace

const CryptoFunctions* crypto_functions() {
  // Initialised once, even when threads call at the same time; a failed load is remembered too and
  // not tried again.
  static const std::optional<CryptoFunctions> functions = load_crypto();
  return functions ? &*functions : nullptr;
}

const TlsFunctions* tls_functions() {
  static const std::optional<TlsFunctions> functions = load_tls();
  return functions ? &*functions : nullptr;
}

}  // namespace plok

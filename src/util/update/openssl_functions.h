#pragma once
// The few OpenSSL functions the update uses, loaded when an update first asks for them (the
// editor's start does not pay for the libraries).
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace plok {

struct CryptoFunctions {
  decltype(&EVP_PKEY_new_raw_public_key) pkey_new_raw_public_key;
  decltype(&EVP_PKEY_free) pkey_free;
  decltype(&EVP_MD_CTX_new) md_ctx_new;
  decltype(&EVP_MD_CTX_free) md_ctx_free;
  decltype(&EVP_DigestVerifyInit) digest_verify_init;
  decltype(&EVP_DigestVerify) digest_verify;
  decltype(&X509_STORE_load_file) store_load_file;
};

struct TlsFunctions {
  decltype(&SSL_CTX_get_cert_store) ctx_get_cert_store;
};

// nullptr when the library (of the major version the program was built against) or one of the
// functions is missing.
const CryptoFunctions* crypto_functions();
const TlsFunctions* tls_functions();

}  // namespace plok

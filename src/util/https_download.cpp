/*
 * Fetches one small body over HTTPS into memory with libcurl. https_download sets up a handle, and
 * during the transfer curl calls append_body for the data and, if an extra authority file is
 * given, add_extra_authorities for the TLS context. The outcome is returned in the result, with an
 * error text on failure.
 */
#include "util/https_download.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <memory>

namespace plok {
namespace {

// Installation scripts and version texts are small; anything larger is not what we asked for.
constexpr curl_off_t kMaxBodyBytes = 16 * 1024 * 1024;
constexpr long kMaxRedirects = 10;

struct CurlHandleDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlHandleDeleter>;

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& body = *static_cast<std::string*>(user);
  const std::size_t bytes = size * count;
  // Curl treats a return value other than `bytes` as a write error. This check also holds when the
  // server announces no length: a body of exactly 16777216 bytes passes, one more byte ends the
  // transfer.
  if (body.size() + bytes > static_cast<std::size_t>(kMaxBodyBytes)) return 0;  // aborts the transfer
  body.append(data, bytes);
  return bytes;
}

// Adds the extra authority file to the TLS context's store, next to the system's authorities
// (CURLOPT_CAINFO would replace them).
CURLcode add_extra_authorities(CURL*, void* ssl_context, void* file) {
  // The store still belongs to the context, so it is not freed here.
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_context));
  return X509_STORE_load_file(store, static_cast<const char*>(file)) == 1 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

void ensure_global_init() {
  // A function-local static is initialised once, even when several threads arrive together.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
}

}  // namespace

DownloadResult https_download(const DownloadRequest& request) {
  ensure_global_init();
  DownloadResult result;
  CurlHandle handle(curl_easy_init());
  if (!handle) {
    result.error = curl_easy_strerror(CURLE_FAILED_INIT);
    return result;
  }
  CURL* curl = handle.get();
  char error_buffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Turns HTTP statuses of 400 and above into a failed transfer, so an error page is not returned
  // as the body.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  // Keeps curl from using signals for its timeouts, which matters in a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.time_limit.count()));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, kMaxBodyBytes);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
  if (!request.extra_ca_file.empty()) {
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, add_extra_authorities);
    // Curl keeps only the pointer; `request` outlives the transfer, and the callback just reads
    // the string.
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, const_cast<char*>(request.extra_ca_file.c_str()));
  }

  const CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.http_status);
  result.ok = code == CURLE_OK;
  if (!result.ok) {
    result.error = error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(code);
    // Drops what arrived before the failure, so a partial body is not mistaken for a whole one.
    result.body.clear();
  }
  return result;
}

}  // namespace plok

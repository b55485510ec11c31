#include "util/update/https_download.h"

#include <curl/curl.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "util/system/shared_library.h"
#include "util/update/openssl_functions.h"

namespace plok {
namespace {

// Installation scripts and version texts are small; anything larger is not what we asked for.
constexpr curl_off_t MAX_BODY_BYTES = 16 * 1024 * 1024;
constexpr long MAX_REDIRECTS = 10;

// The HTTP client is loaded only when an update asks for it: linked at start, its libraries
// would cost every start of the editor time and memory.
class Curl {
 public:
  static const Curl* get() {
    static const std::optional<Curl> library = load();
    return library ? &*library : nullptr;
  }

  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;

 private:
  static std::optional<Curl> load() {
    const auto library = SharedLibrary::open("libcurl.so.4");
    if (!library) return std::nullopt;
    Curl curl{};
    const bool found = library->resolve("curl_global_init", curl.global_init) &&
                       library->resolve("curl_easy_init", curl.easy_init) &&
                       library->resolve("curl_easy_cleanup", curl.easy_cleanup) &&
                       library->resolve("curl_easy_setopt", curl.easy_setopt) &&
                       library->resolve("curl_easy_perform", curl.easy_perform) &&
                       library->resolve("curl_easy_getinfo", curl.easy_getinfo) &&
                       library->resolve("curl_easy_strerror", curl.easy_strerror);
    if (!found || curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return std::nullopt;
    return curl;
  }
};

struct CurlHandleDeleter {
  const Curl* curl;
  void operator()(CURL* handle) const { curl->easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlHandleDeleter>;

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& body = *static_cast<std::string*>(user);
  const std::size_t bytes = size * count;
  if (body.size() + bytes > static_cast<std::size_t>(MAX_BODY_BYTES)) return 0;  // aborts the transfer
  body.append(data, bytes);
  return bytes;
}

// Sets options one by one and keeps the first one the library refuses: a library older than the
// options we rely on must fail the download, not run it with weaker settings.
class OptionSetter {
 public:
  OptionSetter(const Curl& api, CURL* curl) : api_(api), curl_(curl) {}

  template <typename Value>
  void operator()(std::string_view name, CURLoption option, Value value) {
    if (!refusal_.empty()) return;
    const CURLcode code = api_.easy_setopt(curl_, option, value);
    if (code != CURLE_OK) {
      refusal_ = "The HTTP client refused the option " + std::string(name) + ": " + api_.easy_strerror(code);
    }
  }

  // Empty while every option was accepted.
  const std::string& refusal() const { return refusal_; }

 private:
  const Curl& api_;
  CURL* curl_;
  std::string refusal_;
};

// The certificate bundle libcurl trusts by default (the system's), or empty when it has none.
std::string default_ca_file(const Curl& api, CURL* curl) {
  char* path = nullptr;
  if (api.easy_getinfo(curl, CURLINFO_CAINFO, &path) != CURLE_OK || !path) return {};
  return path;
}

bool file_exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Adds the extra authority file to the TLS context's store, next to the system's authorities
// (CURLOPT_CAINFO would replace them).
// libcurl calls this only when its TLS library is OpenSSL, which it has loaded by then.
CURLcode add_extra_authorities(CURL*, void* ssl_context, void* file) {
  const TlsFunctions* tls = tls_functions();
  const CryptoFunctions* crypto = crypto_functions();
  if (!tls || !crypto) return CURLE_SSL_CACERT_BADFILE;
  X509_STORE* store = tls->ctx_get_cert_store(static_cast<SSL_CTX*>(ssl_context));
  return crypto->store_load_file(store, static_cast<const char*>(file)) == 1 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

void set_transfer_options(OptionSetter& set, const DownloadRequest& request, std::string& body, char* error_buffer) {
  set("CURLOPT_ERRORBUFFER", CURLOPT_ERRORBUFFER, error_buffer);
  set("CURLOPT_URL", CURLOPT_URL, request.url.c_str());
  set("CURLOPT_PROTOCOLS_STR", CURLOPT_PROTOCOLS_STR, "https");
  set("CURLOPT_REDIR_PROTOCOLS_STR", CURLOPT_REDIR_PROTOCOLS_STR, "https");
  set("CURLOPT_FOLLOWLOCATION", CURLOPT_FOLLOWLOCATION, 1L);
  set("CURLOPT_MAXREDIRS", CURLOPT_MAXREDIRS, MAX_REDIRECTS);
  set("CURLOPT_SSL_VERIFYPEER", CURLOPT_SSL_VERIFYPEER, 1L);
  set("CURLOPT_SSL_VERIFYHOST", CURLOPT_SSL_VERIFYHOST, 2L);
  set("CURLOPT_FAILONERROR", CURLOPT_FAILONERROR, 1L);
  set("CURLOPT_NOSIGNAL", CURLOPT_NOSIGNAL, 1L);
  set("CURLOPT_TIMEOUT_MS", CURLOPT_TIMEOUT_MS, static_cast<long>(request.time_limit.count()));
  set("CURLOPT_MAXFILESIZE_LARGE", CURLOPT_MAXFILESIZE_LARGE, MAX_BODY_BYTES);
  set("CURLOPT_WRITEFUNCTION", CURLOPT_WRITEFUNCTION, append_body);
  set("CURLOPT_WRITEDATA", CURLOPT_WRITEDATA, &body);
}

// Chooses the authorities to trust; returns why there are none. A missing system bundle is no
// error when the extra file can stand in for it.
std::optional<std::string> set_authorities(OptionSetter& set, const std::string& system_ca_file,
                                           const std::string& extra_ca_file) {
  const bool has_extra = !extra_ca_file.empty();
  const bool system_missing = !system_ca_file.empty() && !file_exists(system_ca_file);
  if (system_missing && !has_extra) {
    return "The system's certificate file " + system_ca_file + " does not exist; install the package ca-certificates.";
  }
  if (system_missing) {
    set("CURLOPT_CAINFO", CURLOPT_CAINFO, extra_ca_file.c_str());
  } else if (has_extra) {
    set("CURLOPT_SSL_CTX_FUNCTION", CURLOPT_SSL_CTX_FUNCTION, add_extra_authorities);
    set("CURLOPT_SSL_CTX_DATA", CURLOPT_SSL_CTX_DATA, const_cast<char*>(extra_ca_file.c_str()));
  }
  return std::nullopt;
}

}  // namespace

DownloadResult https_download(const DownloadRequest& request) {
  DownloadResult result;
  const Curl* const api = Curl::get();
  if (!api) {
    result.error = "Cannot load the HTTP client library libcurl.so.4.";
    return result;
  }
  CurlHandle handle(api->easy_init(), CurlHandleDeleter{api});
  if (!handle) {
    result.error = api->easy_strerror(CURLE_FAILED_INIT);
    return result;
  }
  CURL* curl = handle.get();
  OptionSetter set(*api, curl);
  char error_buffer[CURL_ERROR_SIZE] = {};
  set_transfer_options(set, request, result.body, error_buffer);
  if (auto refusal = set_authorities(set, default_ca_file(*api, curl), request.extra_ca_file)) {
    result.error = std::move(*refusal);
    return result;
  }
  if (!set.refusal().empty()) {
    result.error = set.refusal();
    return result;
  }

  const CURLcode code = api->easy_perform(curl);
  api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.http_status);
  result.ok = code == CURLE_OK;
  if (!result.ok) {
    result.error = error_buffer[0] != '\0' ? error_buffer : api->easy_strerror(code);
    result.body.clear();
  }
  return result;
}

}  // namespace plok

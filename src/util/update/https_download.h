#pragma once
// One GET over HTTPS: the server's identity verified, redirects followed (HTTPS only), a time
// limit on the whole exchange, and an error status counted as a failure.
#include <chrono>
#include <string>

namespace plok {

struct DownloadRequest {
  std::string url;
  std::chrono::milliseconds time_limit{10000};
  std::string extra_ca_file;  // trusted in addition to the system's authorities; empty: none
};

struct DownloadResult {
  bool ok = false;
  std::string body;       // when ok
  std::string error;      // when not ok: the HTTP client's description of the error
  long http_status = 0;   // the last response's status, 0 when none came
};

DownloadResult https_download(const DownloadRequest& request);

}  // namespace plok

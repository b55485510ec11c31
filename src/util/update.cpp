/*
 * Takes an update from the version check to the running of the installation script. The server's
 * version text is compared with the program's own; only a greater release number leads to the
 * question, and only a yes to the downloads. The script and its signature are fetched separately,
 * and the script reaches sh only after the signature has been checked against the settings' public
 * key. Each step returns the exit code of the step it hands over to, so the first one that stops
 * decides the result.
 */
#include "util/update.h"

#include <cstdlib>
#include <filesystem>
#include <istream>
#include <ostream>

#include "base/utf8.h"
#include "util/git_helper.h"
#include "util/https_download.h"
#include "util/process.h"
#include "util/release_number.h"
#include "util/script_signature.h"
#include "util/temp_file.h"
#include "util/update_answer.h"
#include "util/write_all.h"
#include "version_info.h"

namespace plok {
namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
// Gives both paths on the server: "/linux" for the script and "/linux.sig" for its signature.
constexpr const char* kScriptName = "linux";

// A variable that is set but empty counts as not set, so the fallback applies.
std::string environment_or(const char* name, std::string_view fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::string(value) : std::string(fallback);
}

// The paths appended later begin with a slash, so "host//" is cut to "host" to keep the slashes
// from doubling.
std::string without_trailing_slashes(std::string address) {
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

// Serves a single `update` call. It keeps references to the caller's settings and streams, so it
// must not outlive them.
class Updater {
 public:
  Updater(const UpdateSettings& settings, std::istream& in, std::ostream& out)
      : settings_(settings), server_(without_trailing_slashes(settings.server)), in_(in), out_(out) {}

  std::optional<int> run() {
    if (settings_.own_version == "dev") {
      out_ << "Preventing update from local \"dev\" version." << std::endl;
      return kFailure;
    }
    const DownloadResult version_file = download("/bin/version.txt");
    if (!version_file.ok) return download_failed(version_file);
    const std::string newest(trim(version_file.body));
    // Equal texts end the update before either is parsed, so they count as up to date even when
    // they are no release numbers.
    if (newest == settings_.own_version) {
      out_ << "You already have the latest version (" << settings_.own_version << ")." << std::endl;
      return kSuccess;
    }
    const auto own_number = ReleaseNumber::parse(settings_.own_version);
    const auto newest_number = ReleaseNumber::parse(newest);
    if (!newest_number) return fail("Update failed: the server's version text is not a release number.");
    if (!own_number) return fail("Update failed: this program's version text is not a release number.");
    if (*own_number < *newest_number) return offer(newest);
    if (*own_number > *newest_number) {
      out_ << "Local version (" << settings_.own_version << ") is newer than version on server (" << newest
           << "). What did you do? :O" << std::endl;
      return kFailure;
    }
    // Reached when the texts differ but neither number is greater than the other; there is then no
    // exit code to give.
    return std::nullopt;
  }

 private:
  int offer(const std::string& newest) {
    out_ << "There is an update available!" << std::endl;
    out_ << "Do you want to update from " << settings_.own_version << " to " << newest << "? (y/n) " << std::flush;
    const std::optional<std::string> answer = read_answer();
    if (!is_yes_answer(answer)) {
      if (!answer) out_ << '\n';  // the prompt's line was never ended by the user's Enter
      out_ << "Aborting update." << std::endl;
      // Declining is a normal outcome, as is input that ends before an answer.
      return kSuccess;
    }
    out_ << "Downloading installation script." << std::endl;
    return install();
  }

  int install() {
    const std::string path = std::string("/") + kScriptName;
    const DownloadResult script = download(path);
    if (!script.ok) return download_failed(script);
    const DownloadResult signature = download(path + ".sig");
    // A signature the server does not have is a missing signature; any other failure is the
    // connection's.
    if (!signature.ok && signature.http_status < 400) return download_failed(signature);
    if (!signature.ok || !signature_is_valid(script.body, signature.body, settings_.public_key)) {
      return fail("Update failed: the installation script's signature is not valid. Nothing was run.");
    }
    // The bytes just checked are handed on from memory; fetching them again could bring a
    // different script.
    return run_script(script.body);
  }

  int run_script(const std::string& script) {
    // Declared outside the block so that the output is still there once the temporary file is
    // gone.
    std::optional<ProcessResult> result;
    {
      auto file = TempFile::create();
      if (!file || !write_all(file->fd(), script)) {
        return fail("Update failed: the installation script could not be written to the temporary directory.");
      }
      // `std::endl` flushes, so the user sees this line before the wait for the script begins.
      out_ << "Calling installation script.\n" << std::endl;
      ProcessOptions options;
      options.join_error = true;
      // The script starts in the directory that holds its file, not in the one the user called the
      // program from.
      options.working_directory = std::filesystem::path(file->path()).parent_path().string();
      result = run_process({"sh", file->path()}, options);
    }  // the file is removed here, before the output is shown
    if (!result) return fail("Update failed: sh could not be started.");
    out_ << base::to_utf8(base::to_u32(result->output)) << std::endl;
    return kSuccess;
  }

  std::optional<std::string> read_answer() {
    std::string line;
    // `getline` fails only when nothing could be read: a last line without a line end still counts
    // as an answer, and a bare Enter gives an empty one.
    if (!std::getline(in_, line)) return std::nullopt;
    return line;
  }

  // The time limit goes with each request, so the version text, the script and the signature each
  // get it in full.
  DownloadResult download(const std::string& path) const {
    return https_download({server_ + path, settings_.time_limit, settings_.extra_ca_file});
  }

  int download_failed(const DownloadResult& result) {
    out_ << "Update failed with the following error:\n\n"
         << result.error << "\n\n"
         << "Is your internet connection working? Are you able to access " << server_ << " ?" << std::endl;
    return kFailure;
  }

  int fail(const char* message) {
    out_ << message << std::endl;
    return kFailure;
  }

  const UpdateSettings& settings_;
  const std::string server_;
  std::istream& in_;
  std::ostream& out_;
};

}  // namespace

// The server, the extra certificate file and the public key can be set through the environment;
// the program's own version comes from the build alone. The time limit keeps the default of
// `UpdateSettings`.
UpdateSettings update_settings() {
  UpdateSettings settings;
  settings.own_version = std::string(build_version());
  settings.server = environment_or("PLOK_UPDATE_SERVER", build_update_server());
  settings.extra_ca_file = environment_or("PLOK_UPDATE_CA_FILE", "");
  settings.public_key = environment_or("PLOK_UPDATE_PUBLIC_KEY", build_update_public_key());
  return settings;
}

std::optional<int> update(const UpdateSettings& settings, std::istream& in, std::ostream& out) {
  return Updater(settings, in, out).run();
}

}  // namespace plok

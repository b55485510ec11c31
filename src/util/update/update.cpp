/*
 * Runs the self-update from the version check to the installation script. Settings are gathered
 * from the build and the environment, then one Updater carries them through a chain in which each
 * step leads to the next only on success: fetch the server's version, compare, ask, download
 * script and signature, verify, run. A failure is printed at the step where it occurs and becomes
 * the exit status. The script is written to its file and run only after the signature check has
 * passed.
 */
#include "util/update/update.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <istream>
#include <ostream>

#include "base/utf8.h"
#include "util/system/held_signals.h"
#include "util/system/process.h"
#include "util/text/shell_word.h"
#include "util/text/trim.h"
#include "util/update/https_download.h"
#include "util/update/install_script_file.h"
#include "util/update/release_number.h"
#include "util/update/script_signature.h"
#include "util/update/update_answer.h"
#include "version_info.h"

namespace plok {
namespace {

constexpr int SUCCESS = 0;
constexpr int FAILURE = 1;
constexpr const char* SCRIPT_NAME = "linux";
constexpr long NOT_FOUND = 404;

// Takes the variable's value when it is set and not empty, and notes that it did.
std::string environment_or(const char* name, std::string_view fallback, std::vector<std::string>& taken) {
  const char* value = std::getenv(name);
  // Set but empty counts as unset: the fallback stays and the name is not recorded as taken.
  if (value == nullptr || *value == '\0') return std::string(fallback);
  taken.emplace_back(name);
  return value;
}

// Download paths start with a slash, so "host//" has to become "host" to avoid a doubled one.
std::string without_trailing_slashes(std::string address) {
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

// The settings and streams are held by reference and must outlive the object; update() uses it
// only as a temporary within one call.
class Updater {
 public:
  Updater(const UpdateSettings& settings, std::istream& in, std::ostream& out, std::ostream& err)
      : settings_(settings), server_(without_trailing_slashes(settings.server)), in_(in), out_(out), err_(err) {}

  std::optional<int> run() {
    // Decided before any environment setting is named or the server is contacted.
    if (settings_.own_version == "dev") {
      out_ << "Preventing update from local \"dev\" version." << std::endl;
      return FAILURE;
    }
    name_settings_from_environment();
    if (const auto error = unreadable_authority_file()) return fail(*error);
    const DownloadResult version_file = download("/bin/version.txt");
    if (!version_file.ok) return download_failed(version_file);
    const std::string newest(trim(version_file.body));
    // Compared as text first, so an identical version ends here even when it does not parse as a
    // release number.
    if (newest == settings_.own_version) {
      out_ << "You already have the latest version (" << settings_.own_version << ")." << std::endl;
      return SUCCESS;
    }
    const auto own_number = ReleaseNumber::parse(settings_.own_version);
    const auto newest_number = ReleaseNumber::parse(newest);
    // Past this check newest holds only digits and dots, so it fits the prompt and the one-line
    // header of the signed text.
    if (!newest_number) return fail("Update failed: the server's version text is not a release number.");
    if (!own_number) return fail("Update failed: this program's version text is not a release number.");
    if (*own_number < *newest_number) return offer(newest);
    if (*own_number > *newest_number) {
      out_ << "Local version (" << settings_.own_version << ") is newer than version on server (" << newest
           << "). What did you do? :O" << std::endl;
      return FAILURE;
    }
    // Reached when the numbers are equal but the texts differ, such as 1.0 against 1.0.0 or 1.01
    // against 1.1.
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
      return SUCCESS;
    }
    out_ << "Downloading installation script." << std::endl;
    return install(newest);
  }

  int install(const std::string& newest) {
    const std::string path = std::string("/") + SCRIPT_NAME;
    const DownloadResult script = download(path);
    if (!script.ok) return download_failed(script);
    const DownloadResult signature = download(path + ".sig");
    // A 404 means that the server has no signature file, which gets its own message; other
    // failures go to the general download message.
    if (!signature.ok && signature.http_status == NOT_FOUND) {
      return fail("Update failed: the server has no signature for the installation script (" + path +
                  ".sig: 404 Not Found). Nothing was run.");
    }
    if (!signature.ok) return download_failed(signature);
    // The signature covers the release number too: a script signed for another release fails here.
    const std::string signed_text = signed_release_text(SCRIPT_NAME, newest, script.body);
    if (!signature_is_valid(signed_text, signature.body, settings_.public_key)) {
      return fail("Update failed: the installation script's signature is not valid. Nothing was run.");
    }
    return run_script(script.body);
  }

  // Ctrl+C and the like reach sh (it runs in our process group) and end it; they end the update
  // only once the script's file is gone.
  int run_script(const std::string& script) {
    // Declared outside the block below so that it outlives the script's file and signals stay held
    // until that is removed.
    HeldSignals held;
    std::optional<ProcessResult> result;
    {
      const auto file = InstallScriptFile::write(SCRIPT_NAME, script);
      if (!file) return fail("Update failed: the installation script could not be written to the temporary directory.");
      out_ << "Calling installation script.\n" << std::endl;
      ProcessOptions options;
      options.join_error = true;
      // Two levels up from the script's file: for /tmp/d/linux this gives /tmp, outside the
      // directory that holds the file.
      options.working_directory = std::filesystem::path(file->path()).parent_path().parent_path().string();
      // sh reads the checked bytes through the descriptor, whatever the name leads to by now.
      options.passed_fds = {file->fd()};
      options.on_start = [&held](pid_t pid) { held.pass_to(pid); };
      // The path names descriptor 3, so the one passed above has to carry that number in sh.
      result = run_process({"sh", "/dev/fd/3"}, options);
      held.pass_to(0);  // it is gone, and its number may soon be another's
    }  // the file is removed here, before the output is shown
    if (!result) return fail("Update failed: sh could not be started.");
    out_ << base::to_utf8(base::to_u32(result->output)) << std::endl;
    // Comes last, after the file is gone and the output is written, because a held signal may end
    // the program here.
    held.pass_on();
    return SUCCESS;
  }

  // Each of these replaces a trust anchor of the build, so none may do it unseen.
  void name_settings_from_environment() {
    for (const std::string& name : settings_.from_environment) {
      const char* value = std::getenv(name.c_str());
      err_ << "Using " << name << " from the environment: " << shown_text(value ? value : "") << std::endl;
    }
  }

  std::optional<std::string> unreadable_authority_file() const {
    const std::string& file = settings_.extra_ca_file;
    if (file.empty() || ::access(file.c_str(), R_OK) == 0) return std::nullopt;
    // Taken at once, since the calls that build the message could change errno.
    const std::string reason = std::strerror(errno);
    return "Update failed: cannot read the certificate authority file " + shown_text(file) + " (" + reason + ").";
  }

  std::optional<std::string> read_answer() {
    std::string line;
    // End of input with nothing read gives nullopt; a last "y" without Enter still counts, and a
    // bare Enter gives an empty string.
    if (!std::getline(in_, line)) return std::nullopt;
    return line;
  }

  DownloadResult download(const std::string& path) const {
    return https_download({server_ + path, settings_.time_limit, settings_.extra_ca_file});
  }

  int download_failed(const DownloadResult& result) {
    out_ << "Update failed with the following error:\n\n"
         << result.error << "\n\n"
         << "Is your internet connection working? Are you able to access " << server_ << " ?" << std::endl;
    return FAILURE;
  }

  int fail(const std::string& message) {
    out_ << message << std::endl;
    return FAILURE;
  }

  const UpdateSettings& settings_;
  const std::string server_;
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace

UpdateSettings update_settings() {
  UpdateSettings settings;
  settings.own_version = std::string(build_version());
  auto& taken = settings.from_environment;
  // The order of these calls is the order in which the overridden settings are later named to the
  // user.
  settings.server = environment_or("PLOK_UPDATE_SERVER", build_update_server(), taken);
  settings.extra_ca_file = environment_or("PLOK_UPDATE_CA_FILE", "", taken);
  settings.public_key = environment_or("PLOK_UPDATE_PUBLIC_KEY", build_update_public_key(), taken);
  return settings;
}

std::optional<int> update(const UpdateSettings& settings, std::istream& in, std::ostream& out, std::ostream& err) {
  return Updater(settings, in, out, err).run();
}

}  // namespace plok

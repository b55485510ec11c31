/*
 * Finds the repository around a file, runs git there and decides whether the file counts as
 * outside git. An automatic run_git first asks configured_filters for the driver names, git_argv
 * turns them into settings placed before the arguments, and run_git_argv starts the process. The
 * status functions build on run_git and work on a GitFileInputs copy, so state_lock is held only
 * while the shared fields are copied.
 */
#include "util/git_helper.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "base/utf8.h"
#include "globals.h"
#include "util/check_for_xclip.h"
#include "util/process.h"
#include "util/unique_fd.h"

namespace plok {
namespace {

constexpr std::string_view kGitEntry = ".git";
constexpr std::string_view kCommitMessageFile = "COMMIT_EDITMSG";

// "/a/b.c" gives "/a", and both "/a" and a path without a slash give "/". The result thus reaches
// "/" in the end, which find_git_dir needs for its loop to stop.
std::string parent_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

std::string join(const std::string& dir, std::string_view name) {
  return dir == "/" ? "/" + std::string(name) : dir + "/" + std::string(name);
}

bool listing_has_entry(const std::string& dir, std::string_view name) {
  DIR* stream = ::opendir(dir.c_str());
  if (stream == nullptr) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(stream)) {
    if (name == entry->d_name) {
      found = true;
      break;
    }
  }
  ::closedir(stream);
  return found;
}

// The directory's listing holds ".git". One stat per directory in the common case; the listing
// is read only where stat cannot tell (a directory we may list but not search).
bool holds_git_entry(const std::string& dir) {
  struct stat info {};
  // lstat does not follow links, so ".git" counts whether it is a directory, a plain file or a
  // dangling link. The open then demands that the directory can be listed too; one that can only
  // be searched does not count.
  if (::lstat(join(dir, kGitEntry).c_str(), &info) == 0) {
    const UniqueFd listable(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return listable.valid();
  }
  if (errno == EACCES) return listing_has_entry(dir, kGitEntry);
  return false;
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool file_exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

std::string find_git_dir(const std::string& resolved_path) {
  std::string dir = resolved_path;
  // The first step drops the file name. The test comes before the loop condition, so "/" itself is
  // also examined.
  do {
    dir = parent_of(dir);
    if (holds_git_entry(dir)) return dir;
  } while (dir != "/");
  return "";
}

std::string relative_path_in_repository(const std::string& resolved_path, const std::string& git_dir) {
  // The added slash makes the match end at a whole directory name: "/home/p" does not match
  // "/home/pq/a.c", while "/home/p/src/a.c" gives "src/a.c".
  const std::string prefix = git_dir + "/";
  const std::size_t at = resolved_path.find(prefix);
  if (at == std::string::npos) return resolved_path;
  return resolved_path.substr(at + prefix.size());
}

// Git takes "-c" settings only ahead of the subcommand, so they go in before `args`. In an
// automatic call a driver "x" adds four of them: empty clean, smudge and process commands, and
// required=false. A confirmed call gets none and `filters` is ignored.
std::vector<std::string> git_argv(std::vector<std::string> args, GitCall kind, const std::vector<std::string>& filters) {
  std::vector<std::string> argv{"git"};
  const auto set = [&argv](std::string setting) {
    argv.push_back("-c");
    argv.push_back(std::move(setting));
  };
  if (kind == GitCall::Automatic) {
    set("core.fsmonitor=false");
    // An empty command is no filter at all; "required" would otherwise make that an error.
    for (const std::string& name : filters) {
      for (const char* key : {"clean", "smudge", "process"}) set("filter." + name + "." + key + "=");
      set("filter." + name + ".required=false");
    }
  }
  for (auto& arg : args) argv.push_back(std::move(arg));
  return argv;
}

std::vector<std::string> filter_names(std::string_view config_output) {
  std::vector<std::string> names;
  constexpr std::string_view kPrefix = "filter.";
  while (!config_output.empty()) {
    const std::size_t end = config_output.find('\n');
    const std::string_view line = config_output.substr(0, end);
    config_output = end == std::string_view::npos ? std::string_view() : config_output.substr(end + 1);
    const std::string_view key = line.substr(0, line.find(' '));
    // The last dot ends the name, so dots inside it survive: "filter.a.b.clean" gives "a.b". Keys
    // without a name between the dots, such as "filter.clean", are skipped.
    const std::size_t last_dot = key.rfind('.');
    if (!key.starts_with(kPrefix) || last_dot == std::string_view::npos || last_dot <= kPrefix.size()) continue;
    std::string name(key.substr(kPrefix.size(), last_dot - kPrefix.size()));
    // A driver usually sets several keys, such as clean and smudge; its name is kept once.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  return names;
}

namespace {

GitResult run_git_argv(const std::string& git_dir, const std::vector<std::string>& argv, int output_fd) {
  ProcessOptions options;
  options.working_directory = git_dir;
  options.output_fd = output_fd;
  const auto result = run_process(argv, options);
  // The default result carries exit status -1, so a process that could not be run looks like a
  // failed git.
  if (!result) return {};
  GitResult git{result->exit_status, result->output};
  // The exit status stays as it was, so a successful call can still come back with empty output.
  if (!base::utf8::is_valid(git.output)) git.output.clear();
  return git;
}

// Reading the configuration runs nothing, so this one call needs no filter guard.
std::vector<std::string> configured_filters(const std::string& git_dir) {
  // Goes straight to run_git_argv: run_git would call this function again without end.
  const GitResult config =
      run_git_argv(git_dir, git_argv({"config", "--get-regexp", "^filter\\."}, GitCall::Automatic), -1);
  return filter_names(config.output);
}

}  // namespace

GitResult run_git(const std::string& git_dir, std::vector<std::string> args, GitCall kind, int output_fd) {
  // An automatic call therefore starts two processes, one to read the configuration and one for
  // the command itself.
  const auto filters = kind == GitCall::Automatic ? configured_filters(git_dir) : std::vector<std::string>{};
  return run_git_argv(git_dir, git_argv(std::move(args), kind, filters), output_fd);
}

std::string_view trim(std::string_view text) {
  constexpr std::string_view kBlank = " \t\n\r\f\v";
  const std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

GitFileInputs copy_git_file_inputs() {
  const std::lock_guard lock(state_lock);
  return {globals.git_dir, globals.relative_file_path_from_git_dir, globals.file_path};
}

bool is_git_on_search_path() {
  const char* path = std::getenv("PATH");
  return find_executable("git", path == nullptr ? "" : path).has_value();
}

std::string git_file_status(const GitFileInputs& inputs) {
  // Without --no-optional-locks, status may lock the index to refresh it and get in the way of a
  // git command running at the same time. "--" keeps a path that starts with a dash from being
  // read as an option.
  const GitResult status =
      run_git(inputs.git_dir, {"--no-optional-locks", "status", "--porcelain", "--", inputs.relative_path});
  // trim returns a view into `status`, which ends here, hence the copy. Trimming also removes a
  // blank first status column: " M a.c" becomes "M a.c".
  return std::string(trim(status.output));
}

bool file_is_untracked(const GitFileInputs& inputs, const std::string* status) {
  // The tests that need no process come first, so most of these cases are settled without starting
  // git.
  if (inputs.git_dir.empty()) return true;
  if (!file_exists(inputs.file_path)) return true;
  if (ends_with(inputs.file_path, kCommitMessageFile)) return true;
  if (!is_git_on_search_path()) return true;
  // check-ignore exits with 0 when the path is ignored; any other status, a failure included,
  // moves on to the status test.
  if (run_git(inputs.git_dir, {"check-ignore", "--", inputs.relative_path}).exit_status == 0) return true;
  const std::string own_status = status ? *status : git_file_status(inputs);
  return own_status.starts_with("?? ");
}

bool file_is_untracked() { return file_is_untracked(copy_git_file_inputs()); }

}  // namespace plok

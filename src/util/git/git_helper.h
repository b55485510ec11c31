#pragma once
// Everything the editor learns from git goes through here: finding the repository of the edited
// file, running git in it, and the test whether the file counts as outside git.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plok {

inline constexpr std::string_view GIT_ERROR_TEXT = "This file does not seem to be tracked by git.";
inline constexpr std::string_view GIT_UNCOMMITTED_TEXT = "not committed yet";

// The nearest directory above `resolved_path` (absolute, links resolved) that holds an entry
// ".git"; "" when there is none.
std::string find_git_dir(const std::string& resolved_path);

// `resolved_path` below `git_dir`, as git wants it; the whole path when it is not below.
std::string relative_path_in_repository(const std::string& resolved_path, const std::string& git_dir);

// Only a restore the user confirmed may run what the repository's configuration names (its
// content filters); every automatic call is set up so that git starts no program the repository
// chose: no content filter, no file-system monitor, no hook, no transport (so no lazy fetch of a
// missing object). Every call reads paths literally, never as patterns.
enum class GitCall { Automatic, UserConfirmed };

// What an automatic call needs to know of the repository's configuration: the names of the
// content filter drivers it configures (any bytes but NUL and newline), each switched off.
struct GitGuard {
  std::vector<std::string> filters;
  bool readable = true;  // false: the configuration could not be read, so no automatic call runs

  // One `git config` call in `git_dir`.
  static GitGuard read(const std::string& git_dir);
};

// The filter driver names in the output of `git config -z --get-regexp '^filter\.'`.
std::vector<std::string> filter_names(std::string_view config_output);

using GitEnvironment = std::vector<std::pair<std::string, std::string>>;

// The variables a git call of `kind` runs with. Settings go through GIT_CONFIG_KEY_n and
// GIT_CONFIG_VALUE_n, key and value apart, so no name can be read as another setting; they are
// numbered after the `inherited_settings` the editor's own environment already passes.
GitEnvironment git_environment(GitCall kind, const GitGuard& guard, int inherited_settings);

struct GitResult {
  int exit_status = -1;  // non-zero also when git could not start
  std::string output;    // "" when it is not valid UTF-8
};

// An automatic call: runs git in `git_dir` with `args`, standard error discarded; with
// `output_fd` set, standard output goes there instead of into the result.
GitResult run_git(const std::string& git_dir, std::vector<std::string> args, const GitGuard& guard,
                  int output_fd = -1);
// The same with standard output handed to `output_sink` piece by piece as it arrives, unchecked.
int run_git_streamed(const std::string& git_dir, std::vector<std::string> args, const GitGuard& guard,
                     std::function<void(std::string_view)> output_sink);
// A call the user confirmed.
GitResult run_confirmed_git(const std::string& git_dir, std::vector<std::string> args);

// Guards read at most once per repository: the refresh cycle shares one between its tasks, and
// a cycle that asks git nothing reads none.
class GitGuards {
 public:
  const GitGuard& of(const std::string& git_dir);

 private:
  std::map<std::string, GitGuard> read_;
};

// The argument naming the index copy of `relative_path`, in a form that cannot be read as a
// stage number or a search.
std::string index_copy_name(const std::string& relative_path);

// Where the edited file lies, as the last status cycle published it.
struct GitFileInputs {
  std::string git_dir;
  std::string relative_path;
  std::string file_path;  // as typed on the command line
};

// Copies the inputs under the state lock.
GitFileInputs copy_git_file_inputs();

bool is_git_on_search_path();

// The porcelain status of the file, trimmed; "" also when git fails.
std::string git_file_status(const GitFileInputs& inputs, GitGuards& guards);

// True when the file must be treated as outside git. `status` is the file's porcelain status,
// when the caller already has it.
bool file_is_untracked(const GitFileInputs& inputs, GitGuards& guards, const std::string* status = nullptr);
// The same for the edited file; runs git without holding the state lock.
bool file_is_untracked();

}  // namespace plok

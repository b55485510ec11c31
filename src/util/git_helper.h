#pragma once
// Everything the editor learns from git goes through here: finding the repository of the edited
// file, running git in it, and the test whether the file counts as outside git.
#include <string>
#include <string_view>
#include <vector>

namespace plok {

inline constexpr std::string_view GIT_ERROR_TEXT = "This file does not seem to be tracked by git.";
inline constexpr std::string_view GIT_UNCOMMITTED_TEXT = "not committed yet";

// The nearest directory above `resolved_path` (absolute, links resolved) that holds an entry
// ".git"; "" when there is none.
std::string find_git_dir(const std::string& resolved_path);

// `resolved_path` below `git_dir`, as git wants it; the whole path when it is not below.
std::string relative_path_in_repository(const std::string& resolved_path, const std::string& git_dir);

// Only a restore the user confirmed may run what the repository's configuration names; every
// automatic call switches the file-system monitor hook and the content filters off, so opening
// a file of a downloaded repository runs no program of its choosing.
enum class GitCall { Automatic, UserConfirmed };

// The argument vector for git with `args` after the guards; `filters` are the filter drivers the
// repository configures, each switched off in an automatic call.
std::vector<std::string> git_argv(std::vector<std::string> args, GitCall kind = GitCall::Automatic,
                                  const std::vector<std::string>& filters = {});

// The filter driver names in `git config --get-regexp` output of the "filter." keys.
std::vector<std::string> filter_names(std::string_view config_output);

struct GitResult {
  int exit_status = -1;  // non-zero also when git could not start
  std::string output;    // "" when it is not valid UTF-8
};

// Runs git in `git_dir`, standard error discarded; with `output_fd` set, standard output goes
// there instead of into the result.
GitResult run_git(const std::string& git_dir, std::vector<std::string> args, GitCall kind = GitCall::Automatic,
                  int output_fd = -1);

// White space removed at both ends.
std::string_view trim(std::string_view text);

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
std::string git_file_status(const GitFileInputs& inputs);

// True when the file must be treated as outside git. `status` is the file's porcelain status,
// when the caller already has it.
bool file_is_untracked(const GitFileInputs& inputs, const std::string* status = nullptr);
// The same for the edited file; runs git without holding the state lock.
bool file_is_untracked();

}  // namespace plok

/*
 * Runs git as a child process and answers questions about the edited file: its repository, its
 * path there and whether git tracks it. Each run gets an environment from git_environment that
 * overrides configuration naming programs for git to start. Apart from the call that reads their
 * names, automatic runs also switch off the configured filters, so a GitGuard must be read from
 * the same repository first; GitGuards keeps one per directory. A guard that could not be read
 * stops those runs before git starts.
 */
#include "util/git/git_helper.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "base/utf8.h"
#include "globals.h"
#include "util/system/executable_search.h"
#include "util/system/process.h"
#include "util/system/unique_fd.h"
#include "util/text/trim.h"

namespace plok {
namespace {

constexpr std::string_view GIT_ENTRY = ".git";
constexpr std::string_view COMMIT_MESSAGE_FILE = "COMMIT_EDITMSG";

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
  if (::lstat(join(dir, GIT_ENTRY).c_str(), &info) == 0) {
    // The entry counts only if the directory can also be listed, so both ways ask whether ".git"
    // can be seen in the listing.
    const UniqueFd listable(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return listable.valid();
  }
  if (errno == EACCES) return listing_has_entry(dir, GIT_ENTRY);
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
  do {
    // Taken before the check, so the path itself is not examined; "/a/b/f" tries "/a/b", "/a" and
    // last "/".
    dir = parent_of(dir);
    if (holds_git_entry(dir)) return dir;
  } while (dir != "/");
  return "";
}

std::string relative_path_in_repository(const std::string& resolved_path, const std::string& git_dir) {
  const std::string prefix = git_dir + "/";
  const std::size_t at = resolved_path.find(prefix);
  if (at == std::string::npos) return resolved_path;
  return resolved_path.substr(at + prefix.size());
}

namespace {

constexpr std::string_view FILTER_PREFIX = "filter.";
// A hooks directory that can hold no hook.
constexpr std::string_view NO_HOOKS = "/dev/null";

// git reads the pairs numbered from 0 up to GIT_CONFIG_COUNT - 1, and they override its
// configuration files. number is the next free index, so it must run on without a gap.
void add_setting(GitEnvironment& variables, int& number, std::string key, std::string value) {
  variables.emplace_back("GIT_CONFIG_KEY_" + std::to_string(number), std::move(key));
  variables.emplace_back("GIT_CONFIG_VALUE_" + std::to_string(number), std::move(value));
  ++number;
}

// Settings the program was itself started with. Ours are numbered after them: with a count of 2
// the first becomes GIT_CONFIG_KEY_2, and as the later value it wins. A count that is missing, not
// a plain number or below 1 means none.
int inherited_setting_count() {
  const char* count = std::getenv("GIT_CONFIG_COUNT");
  if (count == nullptr) return 0;
  int value = 0;
  const std::string_view text(count);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value > 0 ? value : 0;
}

ProcessOptions git_options(const std::string& git_dir, GitEnvironment environment) {
  ProcessOptions options;
  options.working_directory = git_dir;
  options.environment = std::move(environment);
  return options;
}

GitResult run_git_with(std::vector<std::string> args, const ProcessOptions& options) {
  args.insert(args.begin(), "git");
  auto result = run_process(args, options);
  if (!result) return {};
  GitResult git{result->exit_status, std::move(result->output)};
  if (!base::utf8::is_valid(git.output)) git.output.clear();
  return git;
}

}  // namespace

GitEnvironment git_environment(GitCall kind, const GitGuard& guard, int inherited_settings) {
  GitEnvironment variables;
  int number = inherited_settings;
  add_setting(variables, number, "core.fsmonitor", "false");
  add_setting(variables, number, "core.hooksPath", std::string(NO_HOOKS));
  // A file named "a*.c" then stands for itself and not for a pattern.
  variables.emplace_back("GIT_LITERAL_PATHSPECS", "1");
  // A command the user confirmed keeps its filters, transports and prompts.
  if (kind == GitCall::Automatic) {
    // An empty command is no filter at all; "required" would otherwise make that an error.
    for (const std::string& name : guard.filters) {
      const std::string driver = std::string(FILTER_PREFIX) + name + ".";
      for (const char* key : {"clean", "smudge", "process"}) add_setting(variables, number, driver + key, "");
      add_setting(variables, number, driver + "required", "false");
    }
    // An allow list naming no protocol refuses every transport, whatever the configuration says.
    variables.emplace_back("GIT_ALLOW_PROTOCOL", "");
    variables.emplace_back("GIT_NO_LAZY_FETCH", "1");
    // Keeps status from taking the index lock just to store refreshed file times, which could get
    // in the way of another git command.
    variables.emplace_back("GIT_OPTIONAL_LOCKS", "0");
    variables.emplace_back("GIT_TERMINAL_PROMPT", "0");
  }
  // Added last, once number is final: with nothing inherited and one filter it is 2 + 4 = 6, for
  // the indexes 0 to 5.
  variables.emplace_back("GIT_CONFIG_COUNT", std::to_string(number));
  return variables;
}

// With -z each entry ends in a NUL, and a newline parts key from value. The key "filter.a.b.clean"
// gives the name "a.b".
std::vector<std::string> filter_names(std::string_view config_output) {
  std::vector<std::string> names;
  while (!config_output.empty()) {
    const std::size_t end = config_output.find('\0');
    const std::string_view entry = config_output.substr(0, end);
    config_output = end == std::string_view::npos ? std::string_view() : config_output.substr(end + 1);
    const std::string_view key = entry.substr(0, entry.find('\n'));
    // The driver's name lies between the prefix and the last dot; it may be empty or hold dots.
    const std::size_t last_dot = key.rfind('.');
    // In "filter.x" the last dot is at index 6, below the prefix's length of 7, so there is no
    // driver name to take.
    if (!key.starts_with(FILTER_PREFIX) || last_dot == std::string_view::npos || last_dot < FILTER_PREFIX.size()) {
      continue;
    }
    std::string name(key.substr(FILTER_PREFIX.size(), last_dot - FILTER_PREFIX.size()));
    // A driver may have an entry for each of several keys, so its name can come up more than once.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  return names;
}

GitGuard GitGuard::read(const std::string& git_dir) {
  // Reading the configuration runs nothing, so this one call needs no filter guard. Its output
  // is taken as raw bytes: a name need not be UTF-8.
  const auto config = run_process({"git", "config", "-z", "--get-regexp", "^filter\\."},
                                  git_options(git_dir, git_environment(GitCall::Automatic, {}, inherited_setting_count())));
  // Exit status 1: no filter configured.
  if (!config || (config->exit_status != 0 && config->exit_status != 1)) return GitGuard{{}, false};
  return GitGuard{filter_names(config->output), true};
}

const GitGuard& GitGuards::of(const std::string& git_dir) {
  const auto known = read_.find(git_dir);
  // A guard is read once and kept, failed reads too; a later change to the configuration shows
  // only in a new GitGuards.
  if (known != read_.end()) return known->second;
  return read_.emplace(git_dir, GitGuard::read(git_dir)).first->second;
}

GitResult run_git(const std::string& git_dir, std::vector<std::string> args, const GitGuard& guard, int output_fd) {
  if (!guard.readable) return {};
  auto options = git_options(git_dir, git_environment(GitCall::Automatic, guard, inherited_setting_count()));
  options.output_fd = output_fd;
  return run_git_with(std::move(args), options);
}

int run_git_streamed(const std::string& git_dir, std::vector<std::string> args, const GitGuard& guard,
                     std::function<void(std::string_view)> output_sink) {
  // Without the filter names there is no run: the caller gets -1 and the sink is not called.
  if (!guard.readable) return -1;
  auto options = git_options(git_dir, git_environment(GitCall::Automatic, guard, inherited_setting_count()));
  options.output_sink = std::move(output_sink);
  return run_git_with(std::move(args), options).exit_status;
}

GitResult run_confirmed_git(const std::string& git_dir, std::vector<std::string> args) {
  return run_git_with(std::move(args),
                      git_options(git_dir, git_environment(GitCall::UserConfirmed, {}, inherited_setting_count())));
}

// Stage 0 is git's normal index entry, as opposed to stages 1 to 3 of a merge conflict.
std::string index_copy_name(const std::string& relative_path) { return ":0:" + relative_path; }

GitFileInputs copy_git_file_inputs() {
  // The three values belong to one moment, and the lock is released on return, so it need not be
  // held while git runs.
  const std::lock_guard lock(state_lock);
  return {globals.git_dir, globals.relative_file_path_from_git_dir, globals.file_path};
}

bool is_git_on_search_path() {
  const char* path = std::getenv("PATH");
  return find_executable("git", path == nullptr ? "" : path).has_value();
}

std::string git_file_status(const GitFileInputs& inputs, GitGuards& guards) {
  const GitResult status = run_git(
      inputs.git_dir, {"--no-optional-locks", "status", "--porcelain", "--", inputs.relative_path}, guards.of(inputs.git_dir));
  return std::string(trim(status.output));
}

namespace {

// check-ignore takes no pathspec magic, not even "literal", and matches each argument as a path:
// only a leading ":" could be read as magic, and "./" in front keeps it a name.
bool is_ignored(const GitFileInputs& inputs, GitGuards& guards) {
  const GitGuard& guard = guards.of(inputs.git_dir);
  if (!guard.readable) return false;
  GitEnvironment environment = git_environment(GitCall::Automatic, guard, inherited_setting_count());
  // Removed before it is added again, so the variable is not in the list twice with two values.
  std::erase_if(environment, [](const auto& variable) { return variable.first == "GIT_LITERAL_PATHSPECS"; });
  environment.emplace_back("GIT_LITERAL_PATHSPECS", "0");
  const GitResult ignored =
      run_git_with({"check-ignore", "--", "./" + inputs.relative_path}, git_options(inputs.git_dir, environment));
  // Exit status 1 means not ignored; an error also counts as that.
  return ignored.exit_status == 0;
}

}  // namespace

bool file_is_untracked(const GitFileInputs& inputs, GitGuards& guards, const std::string* status) {
  if (inputs.git_dir.empty()) return true;
  if (!file_exists(inputs.file_path)) return true;
  if (ends_with(inputs.file_path, COMMIT_MESSAGE_FILE)) return true;
  if (!is_git_on_search_path()) return true;
  // Asked separately, since status does not list ignored files unless told to.
  if (is_ignored(inputs, guards)) return true;
  // A status passed in saves a git run; it must come from git_file_status for the same inputs.
  const std::string own_status = status ? *status : git_file_status(inputs, guards);
  return own_status.starts_with("?? ");
}

bool file_is_untracked() {
  GitGuards guards;
  return file_is_untracked(copy_git_file_inputs(), guards);
}

}  // namespace plok

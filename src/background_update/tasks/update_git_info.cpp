/*
 * Runs one status cycle: the path and text are copied under the state lock, the repository is
 * located and published, and git is asked for status, branch and tracking unless signature and
 * text both match the last cycle. The line markers come from comparing two nameless copies, git's
 * index version and the editor's text. Each publishing step takes the lock by itself, so git and
 * diff run without it.
 */
#include "background_update/tasks/update_git_info.h"

#include <mutex>
#include <utility>

#include "base/utf8.h"
#include "globals.h"
#include "util/editing/focus_access.h"
#include "util/git/git_helper.h"
#include "util/system/anonymous_file.h"
#include "util/system/process.h"
#include "util/system/write_all.h"
#include "util/text/trim.h"

namespace plok {
namespace {

constexpr std::string_view DETACHED_HEAD = "detached*";

struct Inputs {
  std::string file_path;
  tui::Text text;
};

Inputs copy_inputs() {
  const std::lock_guard lock(state_lock);
  return {globals.file_path, focus::main_buffer().text()};
}

void publish_map(GitStatusByLine status) {
  const std::lock_guard lock(state_lock);
  globals.git_status_by_line = std::move(status);
}

void publish_repository(const std::string& git_dir, const std::string& relative_path) {
  const std::lock_guard lock(state_lock);
  globals.git_dir = git_dir;
  globals.relative_file_path_from_git_dir = relative_path;
}

// Also the branch a new repository will have before its first commit.
std::string read_branch(const std::string& git_dir, const GitGuard& guard) {
  // With --quiet, git exits with 1 and prints no error when HEAD names a commit directly. On other
  // outcomes the trimmed output is used as it is.
  const GitResult branch = run_git(git_dir, {"symbolic-ref", "--quiet", "--short", "HEAD"}, guard);
  constexpr int NOT_A_SYMBOLIC_REF = 1;
  return branch.exit_status == NOT_A_SYMBOLIC_REF ? std::string(DETACHED_HEAD) : std::string(trim(branch.output));
}

bool write_text(int fd, const tui::Text& text) {
  bool ok = true;
  text.for_each_chunk(0, text.size(), [&](std::string_view chunk) {
    ok = write_all(fd, chunk);
    return ok;
  });
  return ok;
}

}  // namespace

GitStatusByLine diff_against_index(const std::string& git_dir, const std::string& relative_path,
                                   const tui::Text& text, const GitGuard& guard) {
  const auto index_copy = create_anonymous_file();
  const auto current_copy = create_anonymous_file();
  if (!index_copy || !current_copy) return {};
  // Git writes straight into the first copy; a non-zero exit also covers a file the index does not
  // hold.
  if (run_git(git_dir, {"cat-file", "-p", index_copy_name(relative_path)}, guard, index_copy->get()).exit_status != 0) {
    return {};
  }
  if (!write_text(current_copy->get(), text)) return {};
  // The copies have no names: diff reads them through the descriptors it is handed.
  ProcessOptions options;
  options.passed_fds = {index_copy->get(), current_copy->get()};
  // The two paths rely on the passed descriptors arriving as 3 and 4 in list order, which makes
  // the index copy the old side and the editor's text the new one.
  const auto diff = run_process({"diff", "/dev/fd/3", "/dev/fd/4", "--unified=0"}, options);
  // diff exits with 0 for equal inputs, 1 for differences and 2 for trouble, so only 1 leaves
  // something to parse.
  if (!diff || diff->exit_status != 1 || !base::utf8::is_valid(diff->output)) return {};
  return parse_diff(trim(diff->output));
}

void UpdateGitInfo::run() {
  GitGuards guards;
  run(guards);
}

void UpdateGitInfo::run(GitGuards& guards) {
  const Inputs inputs = copy_inputs();
  const auto resolved = resolve_file_path(inputs.file_path);
  if (!resolved) {
    // The markers are cleared here, so the old signature must go too; otherwise a later matching
    // cycle would return early and leave them empty.
    last_signature_.reset();
    publish_map({});
    return;
  }
  const std::string git_dir = find_git_dir(*resolved);
  const std::string relative_path = relative_path_in_repository(*resolved, git_dir);
  // The blame task reads these fields, so they are published before the early returns below.
  publish_repository(git_dir, relative_path);
  if (git_dir.empty()) {
    last_signature_.reset();
    publish_map({});
    return;
  }
  const auto signature = git_cycle_signature(git_dir, relative_path, *resolved, settle_time_);
  if (signature && signature == last_signature_ && inputs.text.same_tree(last_text_)) return;

  const GitFileInputs file{git_dir, relative_path, inputs.file_path};
  const std::string status = git_file_status(file, guards);
  const std::string branch = read_branch(git_dir, guards.of(git_dir));
  const bool untracked = file_is_untracked(file, guards, &status);
  {
    // The three fields change under one lock, so a reader holding it cannot see the new branch
    // beside the old dirty mark.
    const std::lock_guard lock(state_lock);
    globals.git_dirty_indicator = !status.empty();
    globals.git_branch = branch;
    globals.git_untracked = untracked;
  }
  publish_map(diff_against_index(git_dir, relative_path, inputs.text, guards.of(git_dir)));
  // This signature was taken before git ran, so a file changed during the run differs from it in
  // the next cycle and git is asked again.
  last_signature_ = signature;
  last_text_ = inputs.text;
}

}  // namespace plok

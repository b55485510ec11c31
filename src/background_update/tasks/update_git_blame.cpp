/*
 * Runs one blame cycle: the inputs are copied under the state lock, a signature decides whether
 * the remembered untracked answer and blame still hold, and new lines are published under the lock
 * again. Git runs between the locked sections, so the state stays free meanwhile.
 */
#include "background_update/tasks/update_git_blame.h"

#include <mutex>
#include <utility>

#include "globals.h"
#include "util/git/git_blame.h"
#include "util/git/git_helper.h"

namespace plok {
namespace {

struct Inputs {
  GitFileInputs file;
  bool active = false;
};

Inputs copy_inputs() {
  const std::lock_guard lock(state_lock);
  return {{globals.git_dir, globals.relative_file_path_from_git_dir, globals.file_path}, globals.git_blame_active};
}

void publish(BlameLines lines) {
  const std::lock_guard lock(state_lock);
  globals.git_blame_by_line = std::move(lines);
}

std::optional<GitCycleSignature> signature_of(const GitFileInputs& file, std::chrono::nanoseconds settle_time) {
  if (file.git_dir.empty()) return std::nullopt;
  const auto resolved = resolve_file_path(file.file_path);
  if (!resolved) return std::nullopt;
  return git_cycle_signature(file.git_dir, file.relative_path, *resolved, settle_time);
}

}  // namespace

bool UpdateGitBlame::untracked(const GitFileInputs& inputs, const std::optional<GitCycleSignature>& signature,
                               GitGuards& guards) {
  // A missing signature matches nothing, so git is asked again in each such cycle.
  if (!signature || signature != untracked_signature_) {
    untracked_ = file_is_untracked(inputs, guards);
    untracked_signature_ = signature;
  }
  return untracked_;
}

const std::optional<BlameLines>& UpdateGitBlame::blame(const GitFileInputs& inputs,
                                                       const std::optional<GitCycleSignature>& signature,
                                                       GitGuards& guards) {
  if (signature && signature == blame_signature_) return blame_;
  BlameParser parser;
  // A conversion program named by the repository must not run, so the lines are blamed as stored.
  run_git_streamed(inputs.git_dir, {"blame", "--no-textconv", "--line-porcelain", "--", inputs.relative_path},
                   guards.of(inputs.git_dir), [&parser](std::string_view piece) { parser.feed(piece); });
  blame_ = std::move(parser).finish();
  blame_signature_ = signature;
  // The editor state still holds the older lines, so run has to publish these.
  published_ = false;
  return blame_;
}

void UpdateGitBlame::run() {
  GitGuards guards;
  run(guards);
}

void UpdateGitBlame::run(GitGuards& guards) {
  const Inputs inputs = copy_inputs();
  const auto signature = signature_of(inputs.file, settle_time_);
  if (untracked(inputs.file, signature, guards)) return;
  if (!inputs.active) {
    // Only the shared list is emptied. The remembered blame and its signature stay, so showing the
    // column again with nothing changed publishes it without running git.
    publish({});
    published_ = false;
    return;
  }
  const auto& lines = blame(inputs.file, signature, guards);
  if (!lines || published_) return;
  // Passing the lines by value copies a shared pointer, not the texts, so the remembered blame
  // stays intact.
  publish(*lines);
  published_ = true;
}

}  // namespace plok

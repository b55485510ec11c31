#include "background_update/tasks/update_git_blame.h"

#include <mutex>
#include <utility>

#include "globals.h"
#include "util/git_blame.h"
#include "util/git_helper.h"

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

void publish(std::vector<std::string> lines) {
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

bool UpdateGitBlame::untracked(const GitFileInputs& inputs, const std::optional<GitCycleSignature>& signature) {
  if (!signature || signature != untracked_signature_) {
    untracked_ = file_is_untracked(inputs);
    untracked_signature_ = signature;
  }
  return untracked_;
}

std::optional<std::vector<std::string>> UpdateGitBlame::blame(const GitFileInputs& inputs,
                                                              const std::optional<GitCycleSignature>& signature) {
  if (signature && signature == blame_signature_) return blame_;
  const GitResult result = run_git(inputs.git_dir, {"blame", "--line-porcelain", "--", inputs.relative_path});
  const std::string_view output = trim(result.output);
  auto lines = output.empty() ? std::nullopt : parse_blame(output);
  blame_signature_ = signature;
  blame_ = lines;
  published_ = false;
  return lines;
}

void UpdateGitBlame::run() {
  const Inputs inputs = copy_inputs();
  const auto signature = signature_of(inputs.file, settle_time_);
  if (untracked(inputs.file, signature)) return;
  if (!inputs.active) {
    publish({});
    published_ = false;
    return;
  }
  auto lines = blame(inputs.file, signature);
  if (!lines || published_) return;
  publish(std::move(*lines));
  published_ = true;
}

}  // namespace plok

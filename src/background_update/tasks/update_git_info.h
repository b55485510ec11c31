#pragma once
// Refresh task: finds the repository of the edited file, its branch, whether the file is dirty or
// untracked, and which lines of the editor's text differ from git's index copy.
#include <optional>
#include <string>

#include "background_update/tasks/git_cycle_signature.h"
#include "tui/text/text.h"
#include "util/git/git_helper.h"
#include "util/git/git_markers.h"

namespace plok {

// The marker map for `text` against the index copy of `relative_path`; empty when the index
// holds no copy or anything fails. Runs git and diff: never call it under the state lock.
GitStatusByLine diff_against_index(const std::string& git_dir, const std::string& relative_path,
                                   const tui::Text& text, const GitGuard& guard);

class UpdateGitInfo {
 public:
  explicit UpdateGitInfo(std::chrono::nanoseconds settle_time = GIT_SETTLE_TIME) : settle_time_(settle_time) {}

  // One status cycle. A cycle in which neither the text nor anything git looks at has changed
  // keeps the published results instead of asking git again.
  void run();
  // The same within a refresh cycle whose tasks share the guards they read.
  void run(GitGuards& guards);

 private:
  std::chrono::nanoseconds settle_time_;
  std::optional<GitCycleSignature> last_signature_;
  tui::Text last_text_;
};

}  // namespace plok

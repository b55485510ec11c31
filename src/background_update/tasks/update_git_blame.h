#pragma once
// Refresh task: while the blame column is shown, keeps one blame text per line of the saved file.
#include <optional>
#include <string>
#include <vector>

#include "background_update/tasks/git_cycle_signature.h"
#include "util/git/git_blame.h"
#include "util/git/git_helper.h"

namespace plok {

class UpdateGitBlame {
 public:
  explicit UpdateGitBlame(std::chrono::nanoseconds settle_time = GIT_SETTLE_TIME) : settle_time_(settle_time) {}

  // One blame cycle. While nothing git looks at has changed, the last answers are reused.
  void run();
  // The same within a refresh cycle whose tasks share the guards they read.
  void run(GitGuards& guards);

 private:
  std::chrono::nanoseconds settle_time_;
  bool untracked(const GitFileInputs& inputs, const std::optional<GitCycleSignature>& signature, GitGuards& guards);
  const std::optional<BlameLines>& blame(const GitFileInputs& inputs, const std::optional<GitCycleSignature>& signature,
                                         GitGuards& guards);

  std::optional<GitCycleSignature> untracked_signature_;
  bool untracked_ = true;
  std::optional<GitCycleSignature> blame_signature_;
  std::optional<BlameLines> blame_;  // the last usable blame, for that signature
  bool published_ = false;  // `blame_` is what the editor state holds
};

}  // namespace plok

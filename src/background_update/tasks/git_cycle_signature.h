#pragma once
// What git's answers about the edited file depend on, cheaply read with stat(): the file itself,
// git's index, HEAD and the ref HEAD points at, and the files of rules that decide whether the
// file is ignored or how its content is read (ignore and attribute files, the configuration). Equal signatures of two cycles mean git would
// answer the same, so a cycle may reuse the previous answers instead of running git again.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "background_update/tasks/check_for_external_changes.h"

namespace plok {

struct GitCycleSignature {
  std::string git_dir;
  std::string relative_path;
  bool git_on_search_path = false;
  FileSignature file;
  FileSignature index;
  FileSignature head;
  std::string head_target;  // the ref HEAD names, "" when detached
  FileSignature ref;
  FileSignature packed_refs;
  std::vector<FileSignature> rules;
  bool operator==(const GitCycleSignature&) const = default;
};

// `path` made absolute with links resolved; nullopt when that fails (the working directory was
// removed).
std::optional<std::string> resolve_file_path(const std::string& path);

// A part changed within this time may change again without a new size or time stamp (coarse
// file-system clocks).
inline constexpr std::chrono::nanoseconds GIT_SETTLE_TIME = std::chrono::seconds(2);

// nullopt when the signature proves nothing: a stat failed, or a part changed less than
// `settle_time` ago.
std::optional<GitCycleSignature> git_cycle_signature(const std::string& git_dir, const std::string& relative_path,
                                                     const std::string& resolved_file_path,
                                                     std::chrono::nanoseconds settle_time = GIT_SETTLE_TIME);

}  // namespace plok

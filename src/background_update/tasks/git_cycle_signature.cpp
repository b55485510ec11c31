/*
 * Builds a comparable snapshot of the edited file, git's own files and the rule files around them,
 * without running git. The administrative directory is found first and the shared one from it; the
 * paths of the refs, configuration and rules follow from both. A snapshot is returned only when
 * each signature could be taken and none is fresher than the settle time. Otherwise the result is
 * nullopt and proves nothing about a change.
 */
#include "background_update/tasks/git_cycle_signature.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "util/git/git_helper.h"
#include "util/text/trim.h"

namespace plok {
namespace {

// "" for anything but a readable regular file (".git" is a directory in most repositories).
std::string read_small_file(const std::string& path) {
  std::error_code error;
  // With the error_code overload a missing or unreachable path gives false instead of an
  // exception.
  if (!std::filesystem::is_regular_file(path, error)) return "";
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string resolve_from(const std::string& base, std::string_view path) {
  if (path.starts_with('/')) return std::string(path);
  // The join is not normalised: "../.git/modules/sub" from "/r/sub" becomes
  // "/r/sub/../.git/modules/sub", which the file system resolves.
  return base + "/" + std::string(path);
}

// The directory with HEAD and the index: ".git" itself, or where a ".git" file points (linked
// work trees, submodules).
std::string admin_dir(const std::string& git_dir) {
  const std::string dot_git = git_dir == "/" ? "/.git" : git_dir + "/.git";
  const std::string pointer = read_small_file(dot_git);
  constexpr std::string_view PREFIX = "gitdir: ";
  // The content is only a view, so the text it was read from stays in a named string above.
  const std::string_view content = trim(pointer);
  if (content.starts_with(PREFIX)) return resolve_from(git_dir, content.substr(PREFIX.size()));
  return dot_git;
}

// Where the refs live: shared by all work trees of a repository.
std::string common_dir(const std::string& admin) {
  // The trimmed text is copied within this expression, while the temporary with the file's content
  // still exists.
  const std::string common = std::string(trim(read_small_file(admin + "/commondir")));
  return common.empty() ? admin : resolve_from(admin, common);
}

std::string user_config_dir() {
  // An empty XDG_CONFIG_HOME counts as unset and falls through to HOME; with neither, the empty
  // result makes the caller leave out the user's files.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') return xdg;
  const char* home = std::getenv("HOME");
  return home != nullptr ? std::string(home) + "/.config" : std::string();
}

// The files whose rules decide whether the file is ignored and how git reads its content: the
// ignore and attribute files of each directory from the repository down to the file's, the
// repository's own, its configuration and the user's.
std::vector<std::string> rule_files(const std::string& git_dir, const std::string& relative_path,
                                    const std::string& admin, const std::string& common) {
  std::vector<std::string> files{admin + "/info/exclude", admin + "/info/attributes", common + "/config"};
  std::string dir = git_dir;
  std::string_view rest = relative_path;
  // For "src/a/b.cpp" in "/r" this visits "/r", "/r/src" and "/r/src/a", then stops because
  // "b.cpp" holds no slash.
  while (true) {
    files.push_back(dir + "/.gitignore");
    files.push_back(dir + "/.gitattributes");
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) break;
    dir += "/" + std::string(rest.substr(0, slash));
    rest.remove_prefix(slash + 1);
  }
  const std::string user = user_config_dir();
  if (!user.empty()) {
    for (const char* name : {"/git/ignore", "/git/attributes", "/git/config"}) files.push_back(user + name);
  }
  if (const char* home = std::getenv("HOME"); home != nullptr) files.push_back(std::string(home) + "/.gitconfig");
  return files;
}

}  // namespace

std::optional<std::string> resolve_file_path(const std::string& path) {
  try {
    // weakly_canonical accepts trailing parts that do not exist, so the path of a file not yet
    // saved still resolves.
    return std::filesystem::weakly_canonical(std::filesystem::absolute(path)).string();
  } catch (const std::filesystem::filesystem_error&) {
    return std::nullopt;
  }
}

std::optional<GitCycleSignature> git_cycle_signature(const std::string& git_dir, const std::string& relative_path,
                                                     const std::string& resolved_file_path,
                                                     std::chrono::nanoseconds settle_time) {
  GitCycleSignature signature;
  signature.git_dir = git_dir;
  signature.relative_path = relative_path;
  signature.git_on_search_path = is_git_on_search_path();
  const std::string admin = admin_dir(git_dir);
  const std::string common = common_dir(admin);
  const auto file = file_signature(resolved_file_path);
  const auto index = file_signature(admin + "/index");
  const auto head = file_signature(admin + "/HEAD");
  if (!file || !index || !head) return std::nullopt;
  constexpr std::string_view REF_PREFIX = "ref: ";
  const std::string head_content(trim(read_small_file(admin + "/HEAD")));
  if (head_content.starts_with(REF_PREFIX)) signature.head_target = head_content.substr(REF_PREFIX.size());
  // A detached HEAD has no ref file to look at; the default signature stands in, so this field
  // compares equal between two detached cycles.
  std::optional<FileSignature> ref = FileSignature{};
  if (!signature.head_target.empty()) ref = file_signature(common + "/" + signature.head_target);
  // Git may keep a ref in packed-refs instead of a file of its own, so a change in either place
  // has to show.
  const auto packed_refs = file_signature(common + "/packed-refs");
  if (!ref || !packed_refs) return std::nullopt;
  for (const std::string& path : rule_files(git_dir, relative_path, admin, common)) {
    const auto rule = file_signature(path);
    if (!rule) return std::nullopt;
    // The order is that of rule_files, and the vectors are compared position by position.
    signature.rules.push_back(*rule);
  }
  signature.file = *file;
  signature.index = *index;
  signature.head = *head;
  signature.ref = *ref;
  signature.packed_refs = *packed_refs;
  // Ages are judged after all signatures are taken. With a settle time of two seconds, an index
  // written one second ago makes the whole result nullopt.
  for (const auto* part :
       {&signature.file, &signature.index, &signature.head, &signature.ref, &signature.packed_refs}) {
    if (changed_recently(*part, settle_time)) return std::nullopt;
  }
  for (const FileSignature& rule : signature.rules) {
    if (changed_recently(rule, settle_time)) return std::nullopt;
  }
  return signature;
}

}  // namespace plok

#pragma once
// What to start: argument vector, complete environment and working directory.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

struct Command {
  std::vector<std::string> argv;  // argv[0] is an absolute path; no search-path lookup
  std::vector<std::string> env;   // "NAME=value" entries, the child's whole environment
  std::filesystem::path cwd;      // empty: the caller's
};

// Exec-ready views of a Command, built before fork so the child only calls async-signal-safe code.
class ExecArgs {
 public:
  explicit ExecArgs(const Command& command);
  char* const* argv() const { return argv_.data(); }
  char* const* envp() const { return envp_.data(); }
  const char* path() const { return argv_.front(); }
  const char* cwd() const { return cwd_.empty() ? nullptr : cwd_.c_str(); }

 private:
  std::vector<std::string> storage_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
  std::string cwd_;
};

// How a child ended.
struct ExitStatus {
  bool exited = false;  // normal exit; otherwise killed by `signal`
  int code = -1;
  int signal = 0;

  static ExitStatus from_wait_status(int status);
  bool operator==(const ExitStatus&) const = default;
};

inline ExitStatus exited_with(int code) { return {true, code, 0}; }
std::string describe(const ExitStatus& status);
inline void PrintTo(const ExitStatus& status, std::ostream* out) { *out << describe(status); }

}  // namespace e2e

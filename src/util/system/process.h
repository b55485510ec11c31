#pragma once
// Runs an outside program from an argument vector (never through a shell) and waits for it.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plok {

struct ProcessOptions {
  std::string input;               // written to the program's standard input, which is then closed
  bool capture_output = true;      // standard output captured, else discarded
  bool capture_error = false;      // standard error captured, else discarded
  bool join_error = false;         // standard error into standard output's pipe, in one stream
  std::string working_directory;   // empty: the editor's own
  int output_fd = -1;              // set: standard output goes straight to this descriptor
  // Set: captured standard output is handed over piece by piece as it arrives, not kept.
  std::function<void(std::string_view)> output_sink;
  std::vector<int> passed_fds;     // handed to the program as descriptors 3, 4, ... in this order
  // Set for the program on top of the editor's environment (a name given here replaces the
  // inherited variable of that name).
  std::vector<std::pair<std::string, std::string>> environment;
  std::function<void(pid_t)> on_start;  // told the program's process id once it runs
};

struct ProcessResult {
  int exit_status = -1;  // the exit code; 128 + the signal number when a signal ended the program
  std::string output;
  std::string error;

  bool succeeded() const { return exit_status == 0; }
};

// Looks the program (argv[0]) up on the search path. Gives nullopt when it cannot be started.
// The program may exit without reading its input; that does not disturb the editor.
std::optional<ProcessResult> run_process(const std::vector<std::string>& argv,
                                         const ProcessOptions& options = {});

}  // namespace plok

#pragma once
// Runs an outside program from an argument vector (never through a shell) and waits for it.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plok {

struct ProcessOptions {
  std::string input;               // written to the program's standard input, which is then closed
  bool capture_output = true;      // standard output captured, else discarded
  bool capture_error = false;      // standard error captured, else discarded
  bool join_error = false;         // standard error into standard output's pipe, in one stream
  std::string working_directory;   // empty: the editor's own
  int output_fd = -1;              // set: standard output goes straight to this descriptor
  int inherited_fd = -1;           // set: the program gets this descriptor as its descriptor 3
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

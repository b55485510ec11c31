#include "util/startup/check_for_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>

#include "globals.h"
#include "util/documents/version.h"
#include "util/text/shell_word.h"

namespace plok {

namespace {

enum class Entry { None, Directory, RegularFile, Other };

// Follows symbolic links; a dangling link counts as "Other" so that it is never written through.
Entry entry_at(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return Entry::Directory;
    if (S_ISREG(info.st_mode)) return Entry::RegularFile;
    return Entry::Other;
  }
  return ::lstat(path.c_str(), &info) == 0 ? Entry::Other : Entry::None;
}

bool anything_exists_at(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Creates a new file where nothing exists, then removes it again.
bool can_create(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool closed = ::close(fd) == 0;
  return ::unlink(path.c_str()) == 0 && closed;
}

FileCheckResult refuse(std::initializer_list<std::string_view> lines, int status = 1) {
  return {FileCheckVerdict::Refused, {message_lines(lines), status}};
}

// Users copy the suggested commands into a shell: the path goes in as one word, and no control
// character reaches the terminal.
FileCheckResult sudo_hint(std::string_view problem, const std::string& path) {
  return refuse({problem, "Try using sudo:", "", "    sudo plok " + shell_word(path), ""});
}

}  // namespace

FileCheckResult evaluate_file(const std::string& path, bool ignore_readonly, bool is_root) {
  if (path.empty()) {
    return refuse({get_version_info(), "I need a file to open. Run me like this:", "",
                   "  plok <file>", ""},
                  0);
  }
  const Entry entry = entry_at(path);
  if (entry == Entry::Directory) {
    return refuse({"I can't handle directories. Please give me a file:", "", "  plok <file>", ""});
  }
  if (entry == Entry::Other) {
    return refuse({"I can only edit regular files. Please give me one:", "", "  plok <file>", ""});
  }
  if (entry == Entry::RegularFile && !is_root) {
    if (::access(path.c_str(), R_OK) != 0) return sudo_hint("Can't open file for reading.", path);
    if (!ignore_readonly && ::access(path.c_str(), W_OK) != 0) {
      FileCheckResult result = sudo_hint("Can't open file for writing.", path);
      result.verdict = FileCheckVerdict::AskReadOnly;
      return result;
    }
  }
  if (entry == Entry::RegularFile) return {};

  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash);
  if (!directory.empty() && !anything_exists_at(directory)) {
    return refuse({"Directory \"" + shown_text(directory) + "\" does not exist.", "Create with:", "",
                   "    (sudo) mkdir -p " + shell_word(directory), ""});
  }
  if (!can_create(path)) return sudo_hint("Can't create file in this directory.", path);
  return {};
}

namespace {

struct sigaction saved_interrupt_action {};

void quit_from_prompt(int) {
  ::sigaction(SIGINT, &saved_interrupt_action, nullptr);
  ::_exit(0);
}

// Shows the prompt and waits for Enter; Ctrl+C or the end of input quits with status 0. The
// handler is in place before the prompt appears, so a Ctrl+C pressed at once also quits with 0.
void ask_for_enter(const std::string& prompt) {
  struct sigaction quit {};
  quit.sa_handler = quit_from_prompt;
  sigemptyset(&quit.sa_mask);
  ::sigaction(SIGINT, &quit, &saved_interrupt_action);
  std::cout << prompt << std::flush;
  std::string line;
  const bool got_line = static_cast<bool>(std::getline(std::cin, line));
  ::sigaction(SIGINT, &saved_interrupt_action, nullptr);
  if (!got_line) std::exit(0);
}

}  // namespace

void check_for_file(bool ignore_readonly) {
  const FileCheckResult result =
      evaluate_file(globals.file_path, ignore_readonly, ::getuid() == 0);
  switch (result.verdict) {
    case FileCheckVerdict::Editable:
      return;
    case FileCheckVerdict::Refused:
      exit_with(result.message);
    case FileCheckVerdict::AskReadOnly:
      ask_for_enter(result.message.text + READ_ONLY_PROMPT);
      globals.read_only = true;
      return;
  }
}

}  // namespace plok

/*
 * Offers separate guesses at the language of a text. The shebang and modeline guesses read a word
 * out of the text and pass it through canonical(), so they return a lower-case name with known
 * aliases replaced, which need not be the id of an existing definition. The third guess asks
 * libmagic for a MIME type; the library is opened on the first call, and a failure to open it is
 * remembered. An empty result means that the guess found nothing.
 */
#include "syntax/content_guess.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <utility>
#include <vector>

#ifdef PLOK_HAVE_MAGIC
#include <dlfcn.h>
#include <magic.h>
#endif

namespace syntax {
namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes of
// UTF-8 text can be where char is signed.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Interpreter and editor names that differ from the language ids.
constexpr std::array<std::pair<std::string_view, std::string_view>, 30> ALIASES{{
    {"bash", "sh"},
    {"dash", "sh"},
    {"ksh", "sh"},
    {"zsh", "sh"},
    {"ash", "sh"},
    {"mksh", "sh"},
    {"shell", "sh"},
    {"python", "python3"},
    {"pypy", "python3"},
    {"pypy3", "python3"},
    {"node", "js"},
    {"nodejs", "js"},
    {"javascript", "js"},
    {"gawk", "awk"},
    {"mawk", "awk"},
    {"nawk", "awk"},
    {"tclsh", "tcl"},
    {"wish", "tcl"},
    {"make", "makefile"},
    {"gmake", "makefile"},
    {"rb", "ruby"},
    {"py", "python3"},
    {"pwsh", "powershell"},
    {"cs", "c-sharp"},
    {"c++", "cpp"},
    {"yml", "yaml"},
    {"md", "markdown"},
    {"runhaskell", "haskell"},
    {"octave-cli", "octave"},
    {"rscript", "r"},
}};

// Lower-cases before the lookup, so alias keys must be written in lower case. The table is read
// once and its result is not looked up again, so an entry must point straight at the final id:
// "Bash" becomes "bash", then "sh". Unknown names come back in lower case.
std::string canonical(std::string name) {
  name = lower(name);
  for (const auto& [alias, id] : ALIASES)
    if (name == alias) return std::string(id);
  return name;
}

std::string_view first_line(std::string_view text) { return text.substr(0, text.find('\n')); }

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// "python3.11" -> "python3", "perl5.36" -> "perl5" -> kept; versions after a dot are dropped.
std::string without_version(std::string_view name) {
  const std::size_t dot = name.find('.');
  return std::string(name.substr(0, dot));
}

// Reads the run of name characters right behind the first occurrence of the key. "+" is accepted
// so that "ft=c++" gives "c++". A blank directly after the key leaves an empty run and so no
// value.
std::optional<std::string> value_after(std::string_view line, std::string_view key) {
  const std::size_t at = line.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(at + key.size());
  std::size_t n = 0;
  while (n < rest.size() &&
         (std::isalnum(static_cast<unsigned char>(rest[n])) || rest[n] == '-' || rest[n] == '_' || rest[n] == '+'))
    ++n;
  if (n == 0) return std::nullopt;
  return std::string(rest.substr(0, n));
}

// Tries the emacs forms first, then the vim ones; a line with "-*-" that yields nothing still
// falls through to the vim check.
std::optional<std::string> modeline_in(std::string_view line) {
  if (line.find("-*-") != std::string_view::npos) {
    if (auto mode = value_after(line, "mode:")) return canonical(*mode);
    // The key with a blank is needed for "mode: python", where the search above stops at the blank
    // and finds an empty value.
    if (auto mode = value_after(line, "mode: ")) return canonical(*mode);
    // "-*- python -*-"
    const std::size_t open = line.find("-*-");
    const std::size_t close = line.find("-*-", open + 3);
    if (close != std::string_view::npos) {
      const std::string_view inner = trim(line.substr(open + 3, close - open - 3));
      // A colon inside the markers means a list of variables, not a bare mode name.
      if (!inner.empty() && inner.find(':') == std::string_view::npos) return canonical(std::string(inner));
    }
  }
  const bool vim = line.find("vim:") != std::string_view::npos || line.find("vi:") != std::string_view::npos ||
                   line.find("ex:") != std::string_view::npos;
  if (vim) {
    for (const std::string_view key : {"filetype=", "ft=", "syntax=", "syn="})
      if (auto value = value_after(line, key)) return canonical(*value);
  }
  return std::nullopt;
}

}  // namespace

// Takes the program's base name, drops what follows a dot and maps aliases. "#!/usr/bin/env -S
// python3.11 -u" splits into four words; "env" and "-S" are passed over, and "python3.11" ends as
// "python3".
std::optional<std::string> language_from_shebang(std::string_view text_head) {
  const std::string_view line = trim(first_line(text_head));
  if (line.substr(0, 2) != "#!") return std::nullopt;
  std::vector<std::string_view> words;
  std::string_view rest = line.substr(2);
  while (!(rest = trim(rest)).empty()) {
    // npos is the largest value, so the minimum picks whichever separator exists and stays npos on
    // the last word.
    const std::size_t end = std::min(rest.find(' '), rest.find('\t'));
    words.push_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end);
  }
  if (words.empty()) return std::nullopt;
  // Without a slash rfind gives npos, and adding 1 wraps to 0, which keeps the whole word.
  std::string_view program = words[0].substr(words[0].rfind('/') + 1);
  if (program == "env") {
    // Skip env's own options ("-S", "-i") and variable settings.
    auto it = std::find_if(words.begin() + 1, words.end(), [](std::string_view w) {
      return !w.empty() && w[0] != '-' && w.find('=') == std::string_view::npos;
    });
    if (it == words.end()) return std::nullopt;
    program = it->substr(it->rfind('/') + 1);
  }
  std::string name = without_version(program);
  // "python3" stays "python3"; "python2" and "perl5" lose the digit when needed by the caller.
  return canonical(name);
}

std::optional<std::string> language_from_modeline(std::string_view text) {
  constexpr int EDGE_LINES = 5;
  // The first lines, front to back.
  std::size_t at = 0;
  for (int n = 0; n < EDGE_LINES && at <= text.size(); ++n) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (auto id = modeline_in(text.substr(at, end - at))) return id;
    // After the last line this lands one past text.size(), which ends the loop and tells the check
    // below that no line is left.
    at = end + 1;
  }
  // The last lines, back to front; a text this short was covered above.
  if (at > text.size()) return std::nullopt;
  std::size_t end = text.size();
  // Drops the final newline, which would otherwise count as an empty last line and use up one of
  // the five.
  if (end > 0 && text[end - 1] == '\n') --end;
  for (int n = 0; n < EDGE_LINES && end > at; ++n) {
    const std::size_t newline = text.rfind('\n', end - 1);
    const std::size_t start = newline == std::string_view::npos ? 0 : newline + 1;
    if (start < at) break;
    if (auto id = modeline_in(text.substr(start, end - start))) return id;
    if (start == 0) break;
    end = start - 1;
  }
  return std::nullopt;
}

#ifdef PLOK_HAVE_MAGIC
namespace {

// libmagic and its compression libraries are loaded on the first guess by content: most files
// are known by name, and linked, they would cost every start.
struct Magic {
  // The types are taken from the header with decltype, which needs no linking; the addresses are
  // filled in at run time.
  decltype(&magic_open) open;
  decltype(&magic_load) load;
  decltype(&magic_close) close;
  decltype(&magic_buffer) buffer;
  magic_t cookie;
};

// Function is deduced from the member being filled, so the cast fits that member's type.
template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

// Kept loaded, with its one handle, until the process ends.
std::optional<Magic> load_magic() {
  void* library = ::dlopen("libmagic.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!library) return std::nullopt;
  Magic magic{};
  if (!resolve(library, "magic_open", magic.open) || !resolve(library, "magic_load", magic.load) ||
      !resolve(library, "magic_close", magic.close) || !resolve(library, "magic_buffer", magic.buffer))
    return std::nullopt;
  magic.cookie = magic.open(MAGIC_MIME_TYPE | MAGIC_ERROR);
  if (!magic.cookie) return std::nullopt;
  // A null path makes libmagic load its default database. If that fails the handle is closed here,
  // since nothing else would hold it.
  if (magic.load(magic.cookie, nullptr) != 0) {
    magic.close(magic.cookie);
    return std::nullopt;
  }
  return magic;
}

}  // namespace
#endif

std::optional<std::string> mime_type_of(std::string_view text_head) {
#ifdef PLOK_HAVE_MAGIC
  // libmagic handles are not safe to share between threads.
  static std::mutex mutex;
  // Initialised once even with several threads calling, so a failed load is not tried again.
  static const std::optional<Magic> magic = load_magic();
  if (!magic) return std::nullopt;
  const std::lock_guard lock(mutex);
  const char* type = magic->buffer(magic->cookie, text_head.data(), text_head.size());
  if (!type) return std::nullopt;
  // The string belongs to the libmagic handle and may be overwritten by the next call, so it is
  // copied while the lock is still held.
  return std::string(type);
#else
  (void)text_head;
  return std::nullopt;
#endif
}

}  // namespace syntax

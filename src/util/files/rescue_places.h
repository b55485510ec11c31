#pragma once
// Where the text that was not saved goes when the program is told to end: beside the file as
// "<file>.save", or, where that cannot be written (a directory we may not write, one deleted
// meanwhile, a name too long), in a private folder of the user's own:
// "$XDG_STATE_HOME/plok/rescue/" (by default "~/.local/state/plok/rescue/").
#include <optional>
#include <string>
#include <vector>

namespace plok {

struct RescuePlaces {
  std::string beside;             // "<file>.save"
  std::string fallback_folder;    // empty when the user has no home to put it in
  std::string fallback;           // "<folder>/<name>-<directory hash>.save"
};

// Worked out from the file's path at start, while its directory still exists. In the folder
// the name carries a hash of the file's absolute directory, so two "notes.txt" of different
// directories get different names.
RescuePlaces rescue_places(const std::string& file_path);

// `base`, then "<base>.1", "<base>.2", …
std::string numbered_name(const std::string& base, int number);

// The folder, made where it is missing (mode 0700). False when it cannot be made, or when what
// is there is not a directory of ours that only we may use.
bool make_fallback_folder(const std::string& folder);

// The existing files "<base>" and "<base>.<number>", newest first.
std::vector<std::string> rescue_files(const std::string& base);

}  // namespace plok

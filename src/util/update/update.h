#pragma once
// `--update`: compares the own release number with the update server's, and after the user agrees
// downloads the installation script, checks its signature and runs it with sh.
#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace plok {

struct UpdateSettings {
  std::string own_version;
  std::string server;         // base address: scheme and host
  std::string extra_ca_file;  // an authority trusted besides the system's; empty: none
  std::string public_key;     // Ed25519, 32 raw bytes in Base64
  std::chrono::milliseconds time_limit{10000};  // for each download
  std::vector<std::string> from_environment;  // the variables below that replaced a setting
};

// The build's settings; PLOK_UPDATE_SERVER, PLOK_UPDATE_CA_FILE and PLOK_UPDATE_PUBLIC_KEY in the
// environment override them.
UpdateSettings update_settings();

// Reads the answer from `in` and writes every message to `out`; `err` names the settings taken
// from the environment, before the server is contacted. Gives the exit status, or nullopt when
// start-up goes on (both release numbers equal but spelled differently).
std::optional<int> update(const UpdateSettings& settings, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace plok

/*
 * Scans recorded terminal output for private mode sequences and keeps the last on or off setting
 * of each mode, so a later reset overrides an earlier set.
 */
#include "terminal_modes.h"

#include <cctype>
#include <vector>

namespace e2e {

std::map<int, bool> final_private_modes(std::string_view stream) {
  std::map<int, bool> modes;
  constexpr std::string_view INTRODUCER = "\x1b[?";
  for (auto pos = stream.find(INTRODUCER); pos != std::string_view::npos; pos = stream.find(INTRODUCER, pos)) {
    pos += INTRODUCER.size();
    // Starts with one number, and each semicolon adds another: "1000;1006" becomes 1000 and 1006,
    // both set by the one final letter.
    std::vector<int> numbers{0};
    while (pos < stream.size() && (std::isdigit(static_cast<unsigned char>(stream[pos])) || stream[pos] == ';')) {
      if (stream[pos] == ';') {
        numbers.push_back(0);
      } else {
        numbers.back() = numbers.back() * 10 + (stream[pos] - '0');
      }
      ++pos;
    }
    // Sequences that are cut off or end in another letter change nothing; the search goes on from
    // here.
    if (pos >= stream.size() || (stream[pos] != 'h' && stream[pos] != 'l')) continue;
    for (const int mode : numbers) modes[mode] = stream[pos] == 'h';
  }
  return modes;
}

}  // namespace e2e

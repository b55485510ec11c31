#pragma once
// The X selections "primary" and "clipboard", through the outside program xclip.
#include <optional>
#include <string>
#include <string_view>

namespace plok {

class XClipboard {
 public:
  // Puts the UTF-8 text on "primary", then on "clipboard"; false when either run fails.
  static bool write(std::string_view text);
  // The UTF-8 text of "primary"; nullopt when xclip fails or gives something that is not UTF-8.
  static std::optional<std::string> read();
};

}  // namespace plok

#pragma once
// The DEC private modes (CSI ? n h / CSI ? n l) a byte stream leaves set, for checking that a
// program restores the terminal: alternate screen, cursor, mouse reporting, bracketed paste.
#include <map>
#include <string_view>

namespace e2e {

// Mode number -> whether its last setting in `stream` switched it on. Modes never mentioned are absent.
std::map<int, bool> final_private_modes(std::string_view stream);

}  // namespace e2e

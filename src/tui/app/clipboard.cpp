#include "tui/app/clipboard.h"

namespace tui {

Clipboard::~Clipboard() = default;

}  // namespace tui

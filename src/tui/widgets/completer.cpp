#include "tui/widgets/completer.h"

namespace tui {

Completer::~Completer() = default;

}  // namespace tui

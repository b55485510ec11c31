#include "tui/widgets/processor.h"

namespace tui {

Processor::~Processor() = default;

}  // namespace tui

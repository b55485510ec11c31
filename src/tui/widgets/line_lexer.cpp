#include "tui/widgets/line_lexer.h"

namespace tui {

LineLexer::~LineLexer() = default;
LineLexer::State::~State() = default;

}  // namespace tui

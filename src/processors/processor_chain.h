#pragma once
// The main text area's line processors in the order they run.
#include <vector>

#include "tui/widgets/processor.h"

namespace plok {

// Word under cursor, the three blank processors, tabs ("─" then "►"), matching bracket, TODO
// marks. The find-match processor, once it exists, goes in here after the word under cursor.
std::vector<tui::ProcessorPtr> main_text_area_processors();

}  // namespace plok

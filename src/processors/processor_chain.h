#pragma once
// The main text area's line processors in the order they run.
#include <vector>

#include "tui/widgets/processor.h"

namespace plok {

// Word under cursor, find matches, the three blank processors, tabs ("─" then "►"), matching
// bracket, TODO marks.
std::vector<tui::ProcessorPtr> main_text_area_processors();

}  // namespace plok

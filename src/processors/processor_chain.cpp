#include "processors/processor_chain.h"

#include <memory>

#include "processors/dot_character.h"
#include "processors/highlight_find_processor.h"
#include "processors/highlight_matching_special_char_processor.h"
#include "processors/highlight_todo_comments_processor.h"
#include "processors/highlight_word_under_cursor_processor.h"
#include "processors/show_leading_white_space_processor.h"
#include "processors/show_multiple_white_space_processor.h"
#include "processors/show_trailing_white_space_processor.h"
#include "tui/widgets/tabs_processor.h"

namespace plok {

std::vector<tui::ProcessorPtr> main_text_area_processors() {
  // Finding the dot asks for the output encoding, which sets the locale: done here, while the
  // screen is built and no other thread runs yet.
  get_dot_character();
  std::vector<tui::ProcessorPtr> chain;
  chain.push_back(std::make_shared<const HighlightWordUnderCursorProcessor>());
  chain.push_back(std::make_shared<const HighlightFindProcessor>());
  chain.push_back(std::make_shared<const ShowLeadingWhiteSpaceProcessor>());
  chain.push_back(std::make_shared<const ShowTrailingWhiteSpaceProcessor>());
  chain.push_back(std::make_shared<const ShowMultipleWhiteSpaceProcessor>());
  // Processors after this one see tabs expanded and work in display columns.
  chain.push_back(std::make_shared<const tui::TabsProcessor>(U'─', U'►', 4, "class:tab"));
  chain.push_back(std::make_shared<const HighlightMatchingSpecialCharProcessor>());
  chain.push_back(std::make_shared<const HighlightTodoCommentsProcessor>());
  return chain;
}

}  // namespace plok

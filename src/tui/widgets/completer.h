#pragma once
// Source of completion entries for a text area.
#include <memory>
#include <vector>

#include "tui/text/buffer.h"

namespace tui {

struct CompleteEvent {
  bool text_inserted = false;         // a character was just typed
  bool completion_requested = false;  // the user asked explicitly
};

class Completer {
 public:
  virtual ~Completer();
  virtual std::vector<Completion> get_completions(const Document& document, const CompleteEvent& event) = 0;
};

using CompleterPtr = std::shared_ptr<Completer>;

}  // namespace tui

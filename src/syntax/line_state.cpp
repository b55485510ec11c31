/*
 * Compares line states by walking both chains of frames from the top frame outwards, stopping
 * early as soon as the chains share a frame.
 */
#include "syntax/line_state.h"

#include "syntax/frame.h"

namespace syntax {

bool Frame::same_as(const Frame& other) const {
  if (this == &other) return true;
  if (context != other.context || type != other.type || paint != other.paint || depth != other.depth ||
      child_index != other.child_index || once_used != other.once_used)
    return false;
  // Separate end regex objects count as equal when their pattern text agrees; one missing end
  // against a present one does not.
  if (end != other.end && (!end || !other.end || end->pattern() != other.end->pattern())) return false;
  if (parent == other.parent) return true;
  return parent && other.parent && parent->same_as(*other.parent);
}

bool LineState::operator==(const LineState& other) const {
  if (first_line_ != other.first_line_) return false;
  if (top_ == other.top_) return true;
  return top_ && other.top_ && top_->same_as(*other.top_);
}

std::size_t LineState::depth() const { return top_ ? top_->depth : 0; }

}  // namespace syntax

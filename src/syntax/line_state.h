#pragma once
// What one line's highlighting hands to the next: the stack of open contexts. A value type;
// copies share the frames, and two states compare equal when their stacks do.
#include <cstddef>
#include <memory>

namespace syntax {

struct Frame;

class LineState {
 public:
  LineState() = default;

  bool operator==(const LineState& other) const;
  bool at_first_line() const { return first_line_; }
  // Open contexts above the language's main context.
  std::size_t depth() const;

 private:
  friend struct LineStateAccess;
  std::shared_ptr<const Frame> top_;
  bool first_line_ = true;
};

}  // namespace syntax

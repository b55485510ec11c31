#pragma once
// One open context instance on a line state's stack.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "syntax/line_state.h"
#include "syntax/regex.h"
#include "syntax/token_type.h"

namespace syntax {

class Context;

struct Frame {
  std::shared_ptr<const Frame> parent;
  const Context* context = nullptr;
  std::optional<TokenType> type;            // own style as included by the parent
  TokenType paint = TokenType::Text;        // what text inside it is painted with
  std::shared_ptr<const Regex> end;         // this instance's end, start references substituted
  std::vector<std::uint32_t> once_used;     // indexes of once-only children already started
  std::uint32_t child_index = 0;            // its index among the parent's children
  std::uint32_t depth = 0;

  bool same_as(const Frame& other) const;
};

struct LineStateAccess {
  static const std::shared_ptr<const Frame>& top(const LineState& s) { return s.top_; }
  static void set(LineState& s, std::shared_ptr<const Frame> top, bool first_line) {
    s.top_ = std::move(top);
    s.first_line_ = first_line;
  }
};

}  // namespace syntax

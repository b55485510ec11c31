#pragma once
// Key presses as the terminal layer decodes them from bytes that arrived together, with an
// Escape that nothing followed flushed as a key of its own.
#include <chrono>
#include <string>
#include <vector>

#include "tui/term/input_decoder.h"

namespace test_support {

inline std::vector<tui::KeyPress> decode(const std::string& bytes) {
  tui::InputDecoder decoder;
  const auto now = tui::InputDecoder::Clock::now();
  auto presses = decoder.feed(bytes, now);
  const auto rest = decoder.timeout(now + std::chrono::seconds(1));
  presses.insert(presses.end(), rest.begin(), rest.end());
  return presses;
}

}  // namespace test_support

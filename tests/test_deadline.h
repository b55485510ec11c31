#pragma once
// How long a test waits for what another thread or process brings about. It is a safety net
// against a hang, never a measurement: a loaded machine may be slow, and a passing test does not
// wait it out.
#include <chrono>
#include <functional>
#include <thread>

namespace test_support {

inline constexpr std::chrono::milliseconds DEADLINE = std::chrono::seconds(60);

// Waits for a condition that another thread brings about, checking it every few milliseconds.
inline bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds deadline = DEADLINE) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace test_support

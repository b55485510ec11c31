#pragma once
// How long a test waits for what another thread or process brings about. It is a safety net
// against a hang, never a measurement: a loaded machine may be slow, and a passing test does not
// wait it out.
#include <chrono>

namespace test_support {

inline constexpr std::chrono::milliseconds kDeadline = std::chrono::seconds(60);

}  // namespace test_support

// The frames of the mind-blown animation keep the dialog at one size.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "extras/mind_blown.h"

namespace plok {
namespace {

// getline yields nothing after a final newline, so the last empty line is added by hand. A frame
// of 25 newlines gives 25 empty lines from the loop and one more here, which makes the 26 the size
// test asks for.
std::vector<std::string> lines_of(const std::string& frame) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(frame);
  while (std::getline(in, line)) lines.push_back(line);
  if (!frame.empty() && frame.back() == '\n') lines.emplace_back();
  return lines;
}

// The 316 frames are 16 different ones plus 300 repeats of the sixteenth, hence the check from
// index 15 on. Widths are counted in bytes.
TEST(MindBlown, SixteenFramesOfTheSameSizeThenAMinuteOfTheLast) {
  const auto frames = get_mind_blown_frames();
  ASSERT_EQ(frames.size(), 316u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const auto lines = lines_of(frames[i]);
    ASSERT_EQ(lines.size(), 26u) << "frame " << i + 1;
    for (const auto& line : lines) ASSERT_LE(line.size(), 75u) << "frame " << i + 1 << ": " << line;
  }
  EXPECT_TRUE(std::all_of(frames.begin() + 15, frames.end(), [](const std::string& f) { return f == std::string(25, '\n'); }));
}

TEST(MindBlown, CountdownFromNineWithTheEyesOfEachFrame) {
  const auto frames = get_mind_blown_frames();
  const std::string eyes = "o-0o-o---";
  // Index 0 shows 9 and index 8 shows 1, each with the eye at the same index.
  for (int i = 0; i < 9; ++i) {
    const std::string digit = "( " + std::string(1, static_cast<char>('9' - i)) + "  )";
    EXPECT_NE(frames[i].find(digit), std::string::npos) << "frame " << i + 1;
    const std::string eye = "|   " + std::string(1, eyes[i]) + "    |";
    EXPECT_NE(frames[i].find(eye), std::string::npos) << "frame " << i + 1;
  }
  EXPECT_NE(frames[9].find('@'), std::string::npos);
  EXPECT_GT(std::count(frames[10].begin(), frames[10].end(), '%'), 1500);
  EXPECT_GT(std::count(frames[11].begin(), frames[11].end(), 'H'), 1000);
}

}  // namespace
}  // namespace plok

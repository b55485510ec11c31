#pragma once
// The mind-blown animation: a countdown on a mascot's face, then an explosion that fades out,
// in a message dialog that cycles the frames until it is closed.
#include <string>
#include <vector>

namespace plok {

inline constexpr int MIND_BLOWN_FRAME_LINES = 26;
// The message dialog's text width; the explosion fills it.
inline constexpr int MIND_BLOWN_FRAME_COLUMNS = 75;
inline constexpr double MIND_BLOWN_INTERVAL_SECONDS = 0.2;
// The empty last frame, repeated: a minute of quiet before the countdown starts over.
inline constexpr int MIND_BLOWN_PAUSE_FRAMES = 300;

// The 16 drawn frames followed by the pause: 316 texts of 26 lines each.
std::vector<std::string> get_mind_blown_frames();

// Shows the animation; the dialog's "Close" button ends it.
void show_mind_blown_animation();

}  // namespace plok

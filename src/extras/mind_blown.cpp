/*
 * Builds the animation as a list of multi-line texts and passes it to the message dialog. The
 * countdown frames are one piece of ASCII art with its markers replaced, while the explosion is
 * computed cell by cell from a distance and a pseudo-random number. That number sequence restarts
 * for each computed frame and advances once per cell, so a given cell gets the same number in each
 * of them.
 */
#include "extras/mind_blown.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>

#include "dialogs/show_message.h"

namespace plok {
namespace {

constexpr const char* TITLE = "!!! Error: Mind = Blown !!!";

// The mascot; "E" marks the eyes and "D" the countdown digit.
constexpr std::array<std::string_view, MIND_BLOWN_FRAME_LINES> MASCOT = {
    "",
    "                 _.-''''''''''-._",
    "              .-'                '-.",
    "            .'     ~~    ~~~    ~   '.",
    "           /    ~~    ~~     ~~~      \\",
    "          ;                            ;",
    "          |     .----.      .----.     |",
    "          |    /      \\    /      \\    |        .--.",
    "          |   |   E    |  |   E    |   |       ( D  )",
    "          |    \\      /    \\      /    |        '--'",
    "         (|     '----'      '----'     |)",
    "          |              /\\            |",
    "          |             /__\\           |",
    "          ;                            ;",
    "           \\        '.______.'        /",
    "            '.                      .'",
    "              '-._              _.-'",
    "                  '-.________.-'",
    "                     |      |",
    "           __________|      |__________",
    "         .'          '------'          '.",
    "        /    .-.                  .-.    \\",
    "       |    (   )    p l o k     (   )    |",
    "       |     '-'                  '-'     |",
    "       |                                  |",
    "       '----------------------------------'",
};

// Eyes of the countdown frames 1 to 9: open, shut, wide open.
constexpr std::string_view EYES = "o-0o-o---";

std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

std::string mascot_frame(char eye, char digit) {
  std::vector<std::string> lines;
  for (const std::string_view line : MASCOT) {
    std::string drawn(line);
    for (char& c : drawn) {
      if (c == 'E') c = eye;
      if (c == 'D') c = digit;
    }
    lines.push_back(std::move(drawn));
  }
  return join_lines(lines);
}

// A frame drawn cell by cell from the distance to the centre (1 on the edge of a disc that
// spans `radius` columns; rows count double, as terminal cells are about twice as tall as wide).
std::string drawn_frame(double radius, const std::function<char(double distance, std::uint32_t noise)>& cell) {
  // The seed must not be zero: xorshift would then yield nothing but zeros.
  std::uint32_t seed = 2463534242u;  // xorshift: the same debris on every run
  const auto noise = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  };
  // With 75 columns and 26 lines the centre is column 37, row 12.5. For radius 13.5, the cell at
  // column 50 of row 12 has dx 0.96 and dy -0.07, so its distance is 0.97 and it still lies on the
  // disc.
  const double centre_x = (MIND_BLOWN_FRAME_COLUMNS - 1) / 2.0;
  const double centre_y = (MIND_BLOWN_FRAME_LINES - 1) / 2.0;
  std::vector<std::string> lines;
  for (int y = 0; y < MIND_BLOWN_FRAME_LINES; ++y) {
    std::string line;
    for (int x = 0; x < MIND_BLOWN_FRAME_COLUMNS; ++x) {
      const double dx = (x - centre_x) / radius;
      const double dy = 2 * (y - centre_y) / radius;
      line += cell(std::sqrt(dx * dx + dy * dy), noise());
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(std::move(line));
  }
  return join_lines(lines);
}

// Dropping the low eight bits keeps the choice largely independent of chance(), which tests the
// same number. `symbols` must not be empty, as its size is the divisor.
char pick(std::string_view symbols, std::uint32_t noise) { return symbols[(noise >> 8) % symbols.size()]; }

// True for about `percent` out of 100 noise values.
bool chance(std::uint32_t noise, unsigned percent) { return noise % 100 < percent; }

std::vector<std::string> explosion_frames() {
  // In playing order. The three debris frames ignore the distance, so their radius has no effect.
  // They fill about 80, 12 and 2 percent of the cells, and because the numbers repeat, a cell that
  // passes at 2 percent also passed at 12 and 80: the debris thins out in place. The last text, 25
  // line breaks, is 26 empty lines.
  return {
      drawn_frame(13.5, [](double d, std::uint32_t) { return d <= 0.3 ? 'o' : d <= 1 ? '@' : ' '; }),
      drawn_frame(8, [](double d, std::uint32_t n) {
        // The remainder, 0 to 4, puts the edge at 0.8, 0.9, 1.0, 1.1 or 1.2 for this cell.
        const double edge = 0.8 + 0.4 * ((n >> 4) % 5) / 4.0;  // ragged
        if (d > edge) return '%';
        return chance(n, 35) ? 'o' : ' ';
      }),
      drawn_frame(30, [](double d, std::uint32_t n) {
        // The chance falls from 90 percent at the centre to 50 at distance 0.5 and 10 near the
        // edge. The distance is tested first because past 1.125 the percentage is negative and
        // must not be converted to unsigned.
        if (d < 1 && chance(n, static_cast<unsigned>(90 - 80 * d))) return pick(" o.:!  ", n);
        return 'H';
      }),
      drawn_frame(1, [](double, std::uint32_t n) { return chance(n, 80) ? pick("#%&*+=~^:;!?.,'`oO0@$HX/\\|-_", n) : ' '; }),
      drawn_frame(1, [](double, std::uint32_t n) { return chance(n, 12) ? pick("*+~:;!.,'`o#%", n) : ' '; }),
      drawn_frame(1, [](double, std::uint32_t n) { return chance(n, 2) ? pick(".o", n) : ' '; }),
      std::string(MIND_BLOWN_FRAME_LINES - 1, '\n'),
  };
}

}  // namespace

std::vector<std::string> get_mind_blown_frames() {
  std::vector<std::string> frames;
  for (std::size_t i = 0; i < EYES.size(); ++i) frames.push_back(mascot_frame(EYES[i], static_cast<char>('9' - i)));
  for (std::string& frame : explosion_frames()) frames.push_back(std::move(frame));
  // A copy, because insert() must not be given a reference to an element of the vector it extends.
  const std::string last = frames.back();
  frames.insert(frames.end(), MIND_BLOWN_PAUSE_FRAMES, last);
  return frames;
}

void show_mind_blown_animation() { show_message(TITLE, get_mind_blown_frames(), MIND_BLOWN_INTERVAL_SECONDS); }

}  // namespace plok

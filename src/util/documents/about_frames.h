#pragma once
// The About box's frames: the mascot, the quotation beside it and the version text.
#include <string>
#include <vector>

namespace plok {

enum class MascotPicture { Open, Blink, Hand, Wink };

// One frame: an empty row, the 26 rows of the picture with the quotation at column 44 (rows 10
// to 12) and its credit ending at column 76 (row 14), a row of four blanks, the version text and
// an empty row.
std::string get_text(MascotPicture picture);

// The 21 frames of one cycle, in order: the mascot blinks, raises its hand and winks.
std::vector<std::string> get_about_frames();

}  // namespace plok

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

// A frame in `width` x `height` cells: the quotation, its credit and the version text stay whole
// for as long as they can. First the picture's blank columns on the left go, then the empty
// rows, then the picture's rows below the credit, then those above the quotation.
std::string fit_about_frame(const std::string& frame, int width, int height);

// The 21 frames of one cycle, in order: the mascot blinks, raises its hand and winks.
std::vector<std::string> get_about_frames();

}  // namespace plok

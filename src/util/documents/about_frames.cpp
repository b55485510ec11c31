/*
 * Builds the animation frames and shrinks a frame to a given box. A frame starts from the open
 * picture, has the rows of its variant replaced, then gets the quotation and version text.
 * Splitting a frame puts picture row r at index r, because an empty row comes first, and the order
 * of dropping rows relies on that layout. Fitting first cuts blanks on the left, then leaves out
 * whole rows.
 */
#include "util/documents/about_frames.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "util/documents/version.h"

namespace plok {
namespace {

constexpr std::size_t PICTURE_ROWS = 26;

// A row of a variant that differs from the open picture; rows count from 1.
struct RowChange {
  std::size_t row;
  std::string_view text;
};

// Variants and captions refer to these rows by number, so adding or removing a row here means
// renumbering them.
constexpr std::array<std::string_view, PICTURE_ROWS> OPEN = {
    R"pic(                .--""""""--.)pic",
    R"pic(              .'            '.)pic",
    R"pic(             /                \)pic",
    R"pic(       .-.  /   .--.    .--.   \  .-.)pic",
    R"pic(      ( (_)|   (  o )  ( o  )   |(_) ))pic",
    R"pic(       \   |    '--'    '--'    |   /)pic",
    R"pic(        '-.|        .--.        |.-')pic",
    R"pic(           \       (    )       /)pic",
    R"pic(            '.      '--'      .')pic",
    R"pic(              '-.__________.-')pic",
    R"pic(          .-----'          '-----.)pic",
    R"pic(         /    /              \    \)pic",
    R"pic(        /    /                \    \)pic",
    R"pic(       |    |                  |    |)pic",
    R"pic(       |    |                  |    |)pic",
    R"pic(        \    \                /    /)pic",
    R"pic(         '.   '.            .'   .')pic",
    R"pic(           '-.  '-.      .-'  .-')pic",
    R"pic(         .----'    '----'    '----.)pic",
    R"pic(        (_______.-'      '-._______))pic",
    R"pic(             |   |          |   |)pic",
    R"pic(             |   |          |   |)pic",
    R"pic(            .'   '.        .'   '.     __)pic",
    R"pic(           (_______)      (_______)   /  ))pic",
    R"pic(                  \________________.-'  /)pic",
    R"pic(                                   '---')pic",
};
const std::vector<RowChange> BLINK = {
    {5, R"pic(      ( (_)|   (  - )  ( -  )   |(_) ))pic"},
};
const std::vector<RowChange> HAND = {
    {8, R"pic(           \      (\(\)__      /)pic"},
    {9, R"pic(            '.    ( \ \ )     .')pic"},
    {10, R"pic(              '-.__\  \____.-')pic"},
    {11, R"pic(          .-----'   \  \   '-----.)pic"},
    {12, R"pic(         /    /     /  /     \    \)pic"},
    {13, R"pic(        /    /     /  /       \    \)pic"},
    {14, R"pic(       |    |     /  /         |    |)pic"},
    {15, R"pic(       |    |    /  /          |    |)pic"},
    {16, R"pic(        \    \  (__/          /    /)pic"},
    {17, R"pic(         '.    '.           .'   .')pic"},
    {18, R"pic(           '-.   '-.     .-'  .-')pic"},
    {19, R"pic(         .----'    '-----.   '----.)pic"},
};
const std::vector<RowChange> WINK = {
    {5, R"pic(      ( (_)|   (  o )  ( -  )   |(_) ))pic"},
};

struct Caption {
  std::size_t row;
  std::size_t column;  // counting from 1
  std::string_view text;
};

// Keep these in row order: rows_to_drop takes the first and last entries as the bounds of the rows
// to keep.
constexpr std::array<Caption, 4> CAPTIONS = {{
    {10, 44, "The more features an application"},
    {11, 44, "provides, the harder will people"},
    {12, 44, "actually start using it."},
    {14, 51, "- An unknown Monkey (2019)"},
}};

// A picture without a case of its own gets the empty list and is drawn as the open one. That list
// is static because a reference to it is returned.
const std::vector<RowChange>& changes_of(MascotPicture picture) {
  static const std::vector<RowChange> none;
  switch (picture) {
    case MascotPicture::Blink: return BLINK;
    case MascotPicture::Hand: return HAND;
    case MascotPicture::Wink: return WINK;
    case MascotPicture::Open: break;
  }
  return none;
}

std::array<std::string, PICTURE_ROWS> picture_rows(MascotPicture picture) {
  std::array<std::string, PICTURE_ROWS> rows;
  for (std::size_t i = 0; i < PICTURE_ROWS; ++i) rows[i] = OPEN[i];
  for (const RowChange& change : changes_of(picture)) rows[change.row - 1] = change.text;
  return rows;
}

void add_captions(std::array<std::string, PICTURE_ROWS>& rows) {
  for (const Caption& caption : CAPTIONS) {
    std::string& row = rows[caption.row - 1];
    // Pads the row with blanks to just before the caption, 43 characters for column 44; a longer
    // row would lose its end.
    row.resize(caption.column - 1, ' ');
    row += caption.text;
  }
}

}  // namespace

std::string get_text(MascotPicture picture) {
  auto rows = picture_rows(picture);
  add_captions(rows);
  std::string text = "\n";
  for (const std::string& row : rows) (text += row) += '\n';
  text += "    \n";
  text += get_version_info();
  text += "\n";
  return text;
}

namespace {

// Frame rows in the order they give way: the empty first row, the row of blanks after the
// picture, the picture's rows below the credit (from the bottom), those above the quotation.
std::vector<std::size_t> rows_to_drop() {
  std::vector<std::size_t> order{0, PICTURE_ROWS + 1};
  // Runs from row 26 up to row 15; the next loop adds rows 1 to 9. Rows 10 to 14 and the version
  // text are not in the list, so they stay at any height.
  for (std::size_t row = PICTURE_ROWS; row > CAPTIONS.back().row; --row) order.push_back(row);
  for (std::size_t row = 1; row < CAPTIONS.front().row; ++row) order.push_back(row);
  return order;
}

std::vector<std::string> split_rows(const std::string& text) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    rows.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) rows.push_back(text.substr(start));
  return rows;
}

// Cuts up to `excess` blanks from the left of the rows that begin with one, the same number from
// each, so the picture keeps its shape; the version text starts at the edge and keeps its place.
void cut_left_blanks(std::vector<std::string>& rows, std::size_t excess) {
  std::size_t cut = excess;
  for (const std::string& row : rows) {
    // Empty rows and rows of blanks only give npos and don't limit the cut. With a smallest indent
    // of 6, as in the picture, an excess of 4 cuts 4 blanks, while an excess of 16 cuts only 6.
    const std::size_t blanks = row.find_first_not_of(' ');
    if (blanks != 0 && blanks != std::string::npos) cut = std::min(cut, blanks);
  }
  for (std::string& row : rows) {
    if (!row.empty() && row.front() == ' ') row.erase(0, std::min(cut, row.size()));
  }
}

}  // namespace

std::string fit_about_frame(const std::string& frame, int width, int height) {
  std::vector<std::string> rows = split_rows(frame);
  std::size_t widest = 0;
  for (const std::string& row : rows) widest = std::max(widest, row.size());
  // A width of 0 or less leaves the rows uncut. Rows may still be too wide afterwards, since only
  // leading blanks are removed.
  if (width > 0 && widest > static_cast<std::size_t>(width)) cut_left_blanks(rows, widest - static_cast<std::size_t>(width));
  // A final line break shows as one more, empty row.
  const int room = std::max(height - (frame.ends_with('\n') ? 1 : 0), 0);
  std::vector<bool> dropped(rows.size(), false);
  std::size_t kept = rows.size();
  for (const std::size_t row : rows_to_drop()) {
    // A one-line version text gives 29 rows. At height 24, one goes to the final line break and 23
    // remain, so six are dropped: 0, 27 and 26 to 23.
    if (kept <= static_cast<std::size_t>(room)) break;
    // The list assumes a full frame; a shorter one lacks some of its rows, and these must not
    // lower the count.
    if (row < rows.size()) {
      dropped[row] = true;
      --kept;
    }
  }
  std::string fitted;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!dropped[i]) (fitted += rows[i]) += '\n';
  }
  return fitted;
}

std::vector<std::string> get_about_frames() {
  using enum MascotPicture;
  // A repeated entry holds its picture for another frame. The size is fixed at 21, and a list with
  // fewer entries would be filled up with Open, the zero value.
  constexpr std::array<MascotPicture, 21> SEQUENCE = {Open, Open, Blink, Open, Open, Open, Open,
                                                       Blink, Open, Blink, Open, Open, Open, Open,
                                                       Hand, Hand, Open, Open, Wink, Open, Open};
  std::vector<std::string> frames;
  frames.reserve(SEQUENCE.size());
  for (const MascotPicture picture : SEQUENCE) frames.push_back(get_text(picture));
  return frames;
}

}  // namespace plok

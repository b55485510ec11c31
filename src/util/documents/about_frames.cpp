#include "util/documents/about_frames.h"

#include <array>
#include <string_view>

#include "util/documents/version.h"

namespace plok {
namespace {

constexpr std::size_t kPictureRows = 26;

// A row of a variant that differs from the open picture; rows count from 1.
struct RowChange {
  std::size_t row;
  std::string_view text;
};

constexpr std::array<std::string_view, kPictureRows> kOpen = {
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
const std::vector<RowChange> kBlink = {
    {5, R"pic(      ( (_)|   (  - )  ( -  )   |(_) ))pic"},
};
const std::vector<RowChange> kHand = {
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
const std::vector<RowChange> kWink = {
    {5, R"pic(      ( (_)|   (  o )  ( -  )   |(_) ))pic"},
};

struct Caption {
  std::size_t row;
  std::size_t column;  // counting from 1
  std::string_view text;
};

constexpr std::array<Caption, 4> kCaptions = {{
    {10, 44, "The more features an application"},
    {11, 44, "provides, the harder will people"},
    {12, 44, "actually start using it."},
    {14, 51, "- An unknown Monkey (2019)"},
}};

const std::vector<RowChange>& changes_of(MascotPicture picture) {
  static const std::vector<RowChange> none;
  switch (picture) {
    case MascotPicture::Blink: return kBlink;
    case MascotPicture::Hand: return kHand;
    case MascotPicture::Wink: return kWink;
    case MascotPicture::Open: break;
  }
  return none;
}

std::array<std::string, kPictureRows> picture_rows(MascotPicture picture) {
  std::array<std::string, kPictureRows> rows;
  for (std::size_t i = 0; i < kPictureRows; ++i) rows[i] = kOpen[i];
  for (const RowChange& change : changes_of(picture)) rows[change.row - 1] = change.text;
  return rows;
}

void add_captions(std::array<std::string, kPictureRows>& rows) {
  for (const Caption& caption : kCaptions) {
    std::string& row = rows[caption.row - 1];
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

std::vector<std::string> get_about_frames() {
  using enum MascotPicture;
  constexpr std::array<MascotPicture, 21> kSequence = {Open, Open, Blink, Open, Open, Open, Open,
                                                       Blink, Open, Blink, Open, Open, Open, Open,
                                                       Hand, Hand, Open, Open, Wink, Open, Open};
  std::vector<std::string> frames;
  frames.reserve(kSequence.size());
  for (const MascotPicture picture : kSequence) frames.push_back(get_text(picture));
  return frames;
}

}  // namespace plok

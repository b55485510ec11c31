#pragma once
// Comment toggling with the markers of the file's language, chosen by the file name's ending.
#include <string>
#include <string_view>

namespace plok {

struct CommentMarkers {
  std::u32string prefix;
  std::u32string suffix;  // "" when the language has none
  bool operator==(const CommentMarkers&) const = default;
};

// Looks the ending of the lower-cased path up; "#" for anything unknown.
CommentMarkers get_comment_markers(std::string_view file_path);

void handle_comment();

}  // namespace plok

/*
 * Turns a unified diff into change markers by line and picks the marker for a displayed row.
 * parse_diff cuts the diff into hunks, asks hunk_first_index where a hunk lands in the new text
 * and lets mark_hunk fill the map. Drawing is a separate path: get_line_prefix looks the row up in
 * globals.git_status_by_line through line_prefix_markup and returns styled fragments.
 */
#include "util/git/git_markers.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "globals.h"
#include "tui/style/markup.h"

namespace plok {
namespace {

constexpr std::string_view NO_MARKER = "  ";

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// The new range's start of "@@ -a,b +s,n @@", less one, never below 0.
std::size_t hunk_first_index(std::string_view header) {
  // "@@ -4,0 +5,2 @@" is cut to "5,2", then to "5", and gives index 4. A pure deletion at the top
  // of the file has "+0,0", which the max below holds at 0.
  std::string_view rest = header.substr(header.rfind('+') + 1);
  rest = rest.substr(0, rest.find(" @@"));
  rest = rest.substr(0, rest.find(','));
  long long start = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), start);
  if (error != std::errc() || end != rest.data() + rest.size()) start = 0;
  return static_cast<std::size_t>(std::max(0LL, start - 1));
}

void mark_hunk(const std::vector<std::string_view>& body, std::size_t first, GitStatusByLine& status) {
  std::size_t last_plus = 0;
  bool has_plus = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i].starts_with('+')) {
      last_plus = i;
      has_plus = true;
    }
  }
  std::size_t counter = 0;
  bool seen_minus = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i].starts_with('-')) {
      if (!has_plus || last_plus < i) status[first + counter] = GIT_DELETED_MARKER;
      seen_minus = true;
    } else if (body[i].starts_with('+')) {
      status[first + counter] = seen_minus ? GIT_MODIFIED_MARKER : GIT_ADDED_MARKER;
      ++counter;
    }
  }
}

}  // namespace

GitStatusByLine parse_diff(std::string_view diff_output) {
  GitStatusByLine status;
  const auto lines = split_lines(diff_output);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with("@@")) continue;
    std::vector<std::string_view> body;
    for (std::size_t j = i + 1; j < lines.size() && !lines[j].starts_with("@@"); ++j) body.push_back(lines[j]);
    mark_hunk(body, hunk_first_index(lines[i]), status);
  }
  return status;
}

std::string_view line_prefix_markup(const GitStatusByLine& status, std::size_t lineno, int wrap_count) {
  const auto entry = status.find(lineno);
  if (entry == status.end()) return NO_MARKER;
  if (entry->second.find("deleted") != std::string::npos && (lineno == 0 || wrap_count > 0)) {
    return GIT_DELETED_SOLID_MARKER;
  }
  return entry->second;
}

tui::Fragments get_line_prefix(std::size_t lineno, int wrap_count) {
  const std::string_view markup = line_prefix_markup(globals.git_status_by_line, lineno, wrap_count);
  // Drawn for every row of every frame: the few forms are parsed once.
  static const std::map<std::string_view, tui::Fragments> parsed = [] {
    std::map<std::string_view, tui::Fragments> forms;
    for (const auto form : {NO_MARKER, GIT_ADDED_MARKER, GIT_MODIFIED_MARKER, GIT_DELETED_MARKER,
                            GIT_DELETED_SOLID_MARKER}) {
      forms.emplace(form, tui::parse_markup(form));
    }
    return forms;
  }();
  const auto known = parsed.find(markup);
  return known != parsed.end() ? known->second : tui::parse_markup(markup);
}

}  // namespace plok

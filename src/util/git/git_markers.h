#pragma once
// The per-line change markers: what a unified diff against git's index copy turns into, and the
// two-column prefix the main text area draws before each row.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "tui/style/fragment.h"

namespace plok {

inline constexpr std::string_view GIT_ADDED_MARKER = "<git-added>\u2588</git-added> ";
inline constexpr std::string_view GIT_MODIFIED_MARKER = "<git-modified>\u2588</git-modified> ";
inline constexpr std::string_view GIT_DELETED_MARKER = "<git-deleted>\u2582</git-deleted> ";
inline constexpr std::string_view GIT_DELETED_SOLID_MARKER = "<git-deleted>\u2588</git-deleted> ";

using GitStatusByLine = std::map<std::size_t, std::string>;

// Walks the hunks of `diff --unified=0` output (already trimmed) into 0-based line -> marker.
GitStatusByLine parse_diff(std::string_view diff_output);

// The marker markup for a displayed row of `lineno`; `wrap_count` is 0 on the line's first row.
std::string_view line_prefix_markup(const GitStatusByLine& status, std::size_t lineno, int wrap_count);

// The same, styled, for the published map; the main text area's line prefix (UI thread).
tui::Fragments get_line_prefix(std::size_t lineno, int wrap_count);

}  // namespace plok

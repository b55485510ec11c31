#pragma once
// Turns `git blame --line-porcelain` output into one short text per line of the file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plok {

// Per line: "<hash7> <date> <author>: <summary>", or GIT_UNCOMMITTED_TEXT for lines not committed.
// nullopt when a record lacks its author, summary or author time, or the time is no number.
std::optional<std::vector<std::string>> parse_blame(std::string_view trimmed_output);

// Seconds of Unix time as a "%Y-%m-%d" date in UTC.
std::string utc_date(std::int64_t seconds);

}  // namespace plok

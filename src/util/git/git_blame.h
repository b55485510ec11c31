#pragma once
// Turns `git blame --line-porcelain` output into one short text per line of the file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "blame_lines.h"

namespace plok {

// Reads the output piece by piece as git writes it, so the whole output (several times the
// file's size) is never held.
class BlameParser {
 public:
  void feed(std::string_view output);
  // Per line: "<hash7> <date> <author>: <summary>", or GIT_UNCOMMITTED_TEXT for lines not
  // committed. nullopt when there was no record, a record lacks its author, summary or author
  // time, the time is no number, or the output is not UTF-8.
  std::optional<BlameLines> finish() &&;

 private:
  struct Record {
    std::string hash;
    std::optional<std::string> author;
    std::optional<std::string> summary;
    std::optional<std::string> time;
    bool open = false;
  };
  void take_line(std::string_view line);
  void close_record();

  std::string partial_line_;
  Record record_;
  BlameLines::Builder lines_;
  bool any_record_ = false;
  bool failed_ = false;
};

// The whole output at once.
std::optional<BlameLines> parse_blame(std::string_view output);

// Seconds of Unix time as a "%Y-%m-%d" date in UTC.
std::string utc_date(std::int64_t seconds);

}  // namespace plok

/*
 * Cuts blame output into lines and folds each record into one short text. feed hands complete
 * lines to take_line, which collects the fields in record_ until the content line, and
 * close_record then adds the result to lines_. A failure sticks: once failed_ is set, further
 * input is skipped and finish gives nullopt.
 */
#include "util/git/git_blame.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <utility>

#include "base/utf8.h"
#include "util/git/git_helper.h"

namespace plok {
namespace {

constexpr std::string_view UNCOMMITTED_HASH = "0000000";

// The rest of `line` when it starts with `key`.
std::optional<std::string> field(std::string_view line, std::string_view key) {
  if (!line.starts_with(key)) return std::nullopt;
  return std::string(line.substr(key.size()));
}

}  // namespace

void BlameParser::feed(std::string_view output) {
  while (!output.empty() && !failed_) {
    const std::size_t end = output.find('\n');
    if (end == std::string_view::npos) {
      // Kept for the next call: "auth" followed by "or Ann" and a newline is parsed as one line,
      // "author Ann".
      partial_line_.append(output);
      return;
    }
    if (partial_line_.empty()) {
      take_line(output.substr(0, end));
    } else {
      partial_line_.append(output.substr(0, end));
      take_line(partial_line_);
      partial_line_.clear();
    }
    output.remove_prefix(end + 1);
  }
}

void BlameParser::take_line(std::string_view line) {
  // Checked on whole lines, as a piece of output may end inside a character.
  if (!base::utf8::is_valid(line)) {
    failed_ = true;
    return;
  }
  // A content line, marked by a tab, closes its record.
  if (line.starts_with('\t')) {
    record_.open = true;
    close_record();
    return;
  }
  if (!record_.open) {
    record_.open = true;
    record_.hash = std::string(line.substr(0, 7));
    return;
  }
  // The space ending each key keeps "author " from matching an "author-mail" line.
  const auto keep_first = [line](std::optional<std::string>& into, std::string_view key) {
    if (!into) into = field(line, key);
  };
  keep_first(record_.author, "author ");
  keep_first(record_.summary, "summary ");
  keep_first(record_.time, "author-time ");
}

void BlameParser::close_record() {
  if (!record_.open || failed_) return;
  any_record_ = true;
  // Leaves record_ closed, so the next line is read as a new record's hash.
  Record record = std::exchange(record_, Record{});
  if (record.hash == UNCOMMITTED_HASH) {
    lines_.add(std::string(GIT_UNCOMMITTED_TEXT));
    return;
  }
  if (!record.author || !record.summary || !record.time) {
    failed_ = true;
    return;
  }
  std::int64_t seconds = 0;
  const std::string& time = *record.time;
  const auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), seconds);
  // The number must fill the field: "12x" parses as 12 but stops before the end.
  if (error != std::errc() || end != time.data() + time.size()) {
    failed_ = true;
    return;
  }
  lines_.add(record.hash + ' ' + utc_date(seconds) + ' ' + *record.author + ": " + *record.summary);
}

std::optional<BlameLines> BlameParser::finish() && {
  if (!partial_line_.empty()) take_line(partial_line_);
  // Does nothing when the last content line has already closed its record.
  close_record();
  if (failed_ || !any_record_) return std::nullopt;
  return std::move(lines_).build();
}

std::optional<BlameLines> parse_blame(std::string_view output) {
  BlameParser parser;
  parser.feed(output);
  return std::move(parser).finish();
}

std::string utc_date(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (::gmtime_r(&time, &parts) == nullptr) return "";
  char buffer[32];
  const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &parts);
  return std::string(buffer, length);
}

}  // namespace plok

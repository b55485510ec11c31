#pragma once
// Literal search for the find and replace commands. An occurrence is a place where the text
// equals the find text character for character, ignoring case (simple case folding) unless the
// case must match. The matches are the occurrences found left to right, each search starting
// again after the end of the previous match, so matches never overlap.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/text/text.h"

namespace plok {

struct FindQuery {
  std::u32string text;
  bool match_case = false;
  bool operator==(const FindQuery&) const = default;
};

// The matches of one query in one text, with the questions the commands ask about them.
class FindMatches {
 public:
  FindMatches(tui::Text text, FindQuery query);

  // The same query over `text`, which is expected to differ from this one's text in one
  // stretch: the matches before it are kept, those after it shifted, and only the stretch and
  // what its change disturbs are searched again.
  FindMatches updated(const tui::Text& text) const;

  const tui::Text& text() const { return text_; }
  const FindQuery& query() const { return query_; }
  const std::vector<tui::Index>& starts() const { return starts_; }
  std::size_t count() const { return starts_.size(); }

  // Matches that end at or before `position`: the matches a search of the text before it finds.
  std::size_t count_ending_at_or_before(tui::Index position) const;
  // The leftmost occurrence starting at or after `from`; occurrences that overlap a match count.
  std::optional<tui::Index> next_occurrence(tui::Index from) const;
  // The occurrence that ends last at or before `before`.
  std::optional<tui::Index> previous_occurrence(tui::Index before) const;
  bool occurs_at(tui::Index position) const;

 private:
  FindMatches(tui::Text text, FindQuery query, std::vector<tui::Index> starts);

  tui::Text text_;
  FindQuery query_;
  std::vector<tui::Index> starts_;
};

// The matches of `query` in `text`, from a cache of the last answer: asking again for the same
// text and query costs nothing, and an edited text is searched only around the edit.
std::shared_ptr<const FindMatches> find_matches(const tui::Text& text, const FindQuery& query);

// The match starts in a short text such as one line.
std::vector<std::size_t> find_matches_in(std::u32string_view text, const FindQuery& query);

}  // namespace plok

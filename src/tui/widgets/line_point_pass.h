#pragma once
// Works out the lexer's state at points inside one long line, on a thread of its own at low
// priority, so that a jump to the end of a line of a hundred megabytes shows exact colours as
// soon as the lexer gets there, and the UI thread never lexes more than a short stretch of it.
// The points lie about every STEP characters from the line's start; the work goes first up to
// the column asked for, then on to the line's end. An edit inside the line drops only the points
// after it, and the work goes on from the last one left; once the lexer reaches one of the old
// points after the edit (moved with the characters) in the state it had there, the old points
// from there on hold again.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "tui/text/text.h"
#include "tui/widgets/line_lexer.h"
#include "tui/widgets/line_window.h"

namespace tui {

class LinePointPass {
 public:
  static constexpr std::size_t STEP = 64 * 1024;  // characters between two points

  // `reached` is called on the pass's thread once the points reach the column asked for.
  explicit LinePointPass(std::function<void()> reached);
  ~LinePointPass();  // stops the work and waits for the thread
  LinePointPass(const LinePointPass&) = delete;
  LinePointPass& operator=(const LinePointPass&) = delete;

  // The line `row` of `text`, lexed by `lexer` from `start_state`, with the points up to `column`
  // wanted first. Another line, lexer or start state drops the points known.
  void want(const Text& text, std::size_t row, const LineLexerPtr& lexer, const LineLexer::StatePtr& start_state,
            std::size_t column);
  // `text` differs from the last one from `column` of line `row` on: the points of the line from
  // a little before the change are dropped, all of them after a change above the line.
  void edited(const Text& text, std::size_t row, std::size_t column);
  // The last point at or before `column` of the line `row` started in `start_state`, if known.
  std::optional<std::pair<std::size_t, LineLexer::StatePtr>> point_before(
      std::size_t row, const LineLexer::StatePtr& start_state, std::size_t column) const;
  // Whether the points of that line reach its end: no more are coming.
  bool complete(std::size_t row, const LineLexer::StatePtr& start_state) const;
  // For tests: how many points are kept.
  std::size_t point_count() const;

 private:
  struct Job {
    Text text;
    std::size_t row = 0;
    LineLexerPtr lexer;
    LineLexer::StatePtr start_state;
  };

  using Points = std::map<std::size_t, LineLexer::StatePtr>;

  void run();
  void lex_from(std::uint64_t generation, const Job& job, std::size_t at, LineLexer::StatePtr state,
                const Points& earlier);
  // Adds a point; whether this run of the lexer goes on.
  bool publish(std::uint64_t generation, std::size_t position, LineLexer::StatePtr state, bool line_end);
  // The lexer reached the earlier point at `position` in its state: the earlier points take over.
  void rejoin(std::uint64_t generation, std::size_t position);
  // The points from `from` on, moved by `shift`.
  static Points moved(const Points& points, std::size_t from, std::ptrdiff_t shift);
  bool same_line(std::size_t row, const LineLexerPtr& lexer, const LineLexer::StatePtr& start_state) const;
  void start_work();  // with `mutex_` held

  std::function<void()> reached_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  Job job_;
  Points points_;  // by column, after the line's start
  bool complete_ = false;  // the points reach the line's end
  // The points known before the first of the edits since, after them, moved with the
  // characters: good again once the lexer reaches one of them in the state it had there.
  Points earlier_;
  bool earlier_complete_ = false;
  std::size_t wanted_ = 0;
  bool notify_ = false;  // whether `reached_` is due once the points pass `wanted_`
  std::uint64_t generation_ = 0;  // counts restarts; a run of an older one stops
  bool work_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace tui

#pragma once
// Works out the lexer's state at regular line starts through a whole text, on a thread of its own
// at low priority, so that after a jump anywhere in a huge text the colours soon are exact
// instead of guessed from a little above. An edit restarts the work from the changed line.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "tui/text/text.h"
#include "tui/widgets/line_lexer.h"

namespace tui {

class LineStatePass {
 public:
  static constexpr std::size_t kEvery = 64;  // rows between two states

  // `covered` is called on the pass's thread once the states reach the row asked for with
  // notify_when_covered().
  explicit LineStatePass(std::function<void()> covered);
  ~LineStatePass();  // stops the work and waits for the thread
  LineStatePass(const LineStatePass&) = delete;
  LineStatePass& operator=(const LineStatePass&) = delete;

  // Goes on with `text`, which differs from the text before from `changed_row` on: the states up
  // to that row stay.
  void restart(const Text& text, LineLexerPtr lexer, std::size_t changed_row);
  // The last state known at or before `row`, with its row.
  std::optional<std::pair<std::size_t, LineLexer::StatePtr>> state_before(std::size_t row) const;
  // The rows up to which states are known (one past the last state's row block).
  std::size_t covered_rows() const;
  void notify_when_covered(std::size_t row);

 private:
  void run();
  void lex_from(std::uint64_t generation, const Text& text, const LineLexerPtr& lexer, std::size_t index,
                LineLexer::StatePtr state);
  bool publish(std::uint64_t generation, std::vector<LineLexer::StatePtr>& batch, bool done);
  std::size_t covered_rows_locked() const;  // with `mutex_` held

  std::function<void()> covered_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<LineLexer::StatePtr> states_;  // states_[k]: the state at the start of row k * kEvery
  bool complete_ = false;                    // states_ reaches the text's end
  Text text_;
  LineLexerPtr lexer_;
  std::uint64_t generation_ = 0;  // counts restarts; a pass of an older one stops
  bool work_ = false;
  bool stop_ = false;
  std::optional<std::size_t> notify_row_;
  std::thread thread_;
};

}  // namespace tui

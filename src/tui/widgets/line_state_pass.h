#pragma once
// Works out the lexer's state at regular line starts through a whole text, on a thread of its own
// at low priority, so that after a jump anywhere in a huge text the colours soon are exact
// instead of guessed from a little above. An edit restarts the work from the changed line; when
// it kept the rows, the earlier states are taken back from the first row after it whose state
// came out the same. The pass keeps off the processor while the UI draws.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
  static constexpr std::size_t EVERY = 64;  // rows between two states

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
  // The UI is drawing: the pass keeps off the processor for a short while, so that typing and
  // scrolling never share it with the pass, whatever the system makes of the pass's priority.
  void yield_to_ui();

 private:
  // States worked out for an earlier text with the same rows, good again from the first row
  // after every edit since at which the new state is the same as the old one.
  struct Earlier {
    // (*states)[k]: the old state at row k * EVERY, shared: an edit per key copies no list.
    std::shared_ptr<const std::vector<LineLexer::StatePtr>> states;
    bool complete = false;
    std::size_t edited_until = 0;  // the last row that may differ from that earlier text
    bool usable_at(std::size_t index) const {
      return states && index * EVERY > edited_until && index < states->size();
    }
  };

  void run();
  void lex_from(std::uint64_t generation, const Text& text, const LineLexerPtr& lexer, std::size_t index,
                LineLexer::StatePtr state, const Earlier& earlier);
  // Adds the batch; at `rejoined` the states of `earlier_` take over. Whether this run of the
  // lexer goes on: not once its work is stale or taken over.
  bool publish(std::uint64_t generation, std::vector<LineLexer::StatePtr>& batch, bool done,
               std::optional<std::size_t> rejoined = std::nullopt);
  std::size_t covered_rows_locked() const;  // with `mutex_` held
  bool wait_while_ui_draws() const;  // whether it waited
  void keep_earlier_states(const Text& text, std::size_t kept);  // with `mutex_` held

  std::function<void()> covered_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<LineLexer::StatePtr> states_;  // states_[k]: the state at the start of row k * EVERY
  bool complete_ = false;                    // states_ reaches the text's end
  Text text_;
  LineLexerPtr lexer_;
  std::uint64_t generation_ = 0;  // counts restarts; a pass of an older one stops
  bool work_ = false;
  bool stop_ = false;
  std::optional<std::size_t> notify_row_;
  Earlier earlier_;
  std::atomic<std::chrono::steady_clock::rep> quiet_until_ = 0;  // steady clock ticks
  std::thread thread_;
};

}  // namespace tui

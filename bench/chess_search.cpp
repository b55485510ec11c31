// Chess engine figures: nodes per second and the depth reached when the search is stopped after
// the first result past one second, from the start position and two middle-game positions; and
// the time the engine takes to answer under the game's own limits (results taken for a second,
// a depth given up after two, deepening ended by a forced mate) in a mate in one after a long
// game, a mate in two and a quiet open middlegame; and how soon a stop request ends a search.
// A fresh searcher per run.
#include <benchmark/benchmark.h>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "extras/chess/chess_engine.h"
#include "extras/chess/chess_engine_thread.h"

namespace {

using namespace plok::chess_engine;

std::vector<Position> game(const std::vector<std::string>& moves);

// Plays moves given as square names from the start, each in its mover's own view.
Position play(const std::vector<std::string>& moves) { return game(moves).back(); }

// Every position of the game, the start first.
std::vector<Position> game(const std::vector<std::string>& moves) {
  std::vector<Position> positions = {Position::initial()};
  Position pos = Position::initial();
  bool white = true;
  for (const auto& m : moves) {
    const int from = *parse(m.substr(0, 2));
    const int to = *parse(m.substr(2));
    pos = white ? pos.move({from, to}) : pos.move({119 - from, 119 - to});
    positions.push_back(pos);
    white = !white;
  }
  return positions;
}

double cpu_seconds_of(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double thread_cpu_seconds() { return cpu_seconds_of(CLOCK_THREAD_CPUTIME_ID); }

void search_one_second(benchmark::State& state, const Position& pos) {
  std::uint64_t nodes = 0;
  int depth = 0;            // of the answer: the first result past one second
  int depth_in_time = 0;    // the deepest result within one second
  double seconds = 0;
  double cpu_seconds = 0;
  for (auto _ : state) {
    Searcher searcher;
    const std::vector<Position> history = {pos};
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = thread_cpu_seconds();
    searcher.search(pos, history, [&](const SearchResult& result) {
      depth = result.depth;
      const bool in_time = std::chrono::steady_clock::now() - start <= std::chrono::seconds(1);
      if (in_time) depth_in_time = result.depth;
      return in_time;
    });
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu_seconds = thread_cpu_seconds() - cpu_start;
    nodes = searcher.nodes();
  }
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["nodes_per_s"] = static_cast<double>(nodes) / seconds;
  // On a shared machine the wall clock also counts other programs' turns.
  state.counters["nodes_per_cpu_s"] = static_cast<double>(nodes) / cpu_seconds;
  state.counters["depth"] = depth;
  state.counters["depth_in_1s"] = depth_in_time;
}

void BM_SearchStart(benchmark::State& state) { search_one_second(state, Position::initial()); }
BENCHMARK(BM_SearchStart)->Unit(benchmark::kMillisecond)->Iterations(1);

// Both sides developed and castled short, white to move.
void BM_SearchOpenGame(benchmark::State& state) {
  search_one_second(state, play({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5", "c2c3", "g8f6", "d2d3", "d7d6",
                                 "e1g1", "e8g8"}));
}
BENCHMARK(BM_SearchOpenGame)->Unit(benchmark::kMillisecond)->Iterations(1);

// A closed centre with pieces pinned and pawns in tension, white to move.
void BM_SearchClosedGame(benchmark::State& state) {
  search_one_second(state, play({"d2d4", "d7d5", "c2c4", "e7e6", "b1c3", "g8f6", "c1g5", "f8e7", "e2e3", "e8g8",
                                 "g1f3", "b8d7"}));
}
BENCHMARK(BM_SearchClosedGame)->Unit(benchmark::kMillisecond)->Iterations(1);

// Searches as the game thread does and reports the time to its answer.
void answer_time(benchmark::State& state, const std::vector<Position>& history) {
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](double s) { return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)); };
  double answer_seconds = 0;
  double answer_cpu_seconds = 0;
  std::uint64_t nodes = 0;
  int depth = 0;
  SearchEnd end = SearchEnd::Taken;
  for (auto _ : state) {
    Searcher searcher;
    const auto start = Clock::now();
    const double cpu_start = thread_cpu_seconds();
    end = searcher.search(
        history.back(), history,
        [&](const SearchResult& result) {
          depth = result.depth;
          return Clock::now() - start <= seconds(plok::chess::ChessEngineThread::THINKING_SECONDS);
        },
        SearchLimits{nullptr, start + seconds(plok::chess::ChessEngineThread::LONGEST_THINKING_SECONDS)});
    answer_seconds = std::chrono::duration<double>(Clock::now() - start).count();
    answer_cpu_seconds = thread_cpu_seconds() - cpu_start;
    nodes = searcher.nodes();
  }
  state.counters["answer_s"] = answer_seconds;
  state.counters["depth"] = depth;
  state.counters["nodes_per_s"] = static_cast<double>(nodes) / answer_seconds;
  state.counters["nodes_per_cpu_s"] = static_cast<double>(nodes) / answer_cpu_seconds;
  state.counters["ended_by_mate"] = end == SearchEnd::Mate;
}

// Knights out and back ten times, then a queen and bishop aim at f7: Qxf7 mates.
void BM_AnswerMateInOneAfterALongGame(benchmark::State& state) {
  std::vector<std::string> moves;
  for (int k = 0; k < 10; ++k) moves.insert(moves.end(), {"g1f3", "g8f6", "f3g1", "f6g8"});
  moves.insert(moves.end(), {"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6"});
  answer_time(state, game(moves));
}
BENCHMARK(BM_AnswerMateInOneAfterALongGame)->Unit(benchmark::kMillisecond)->Iterations(1);

// Two rooks against a lone king in the corner: a rook cuts off the seventh rank, the other mates.
void BM_AnswerMateInTwo(benchmark::State& state) {
  const Position pos(
      "         \n         \n .......k\n ........\n ........\n ........\n ........\n ........\n ........\n"
      " RR..K...\n         \n         \n",
      0, {false, false}, {false, false}, 0, 0);
  answer_time(state, {pos});
}
BENCHMARK(BM_AnswerMateInTwo)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AnswerQuietOpenGame(benchmark::State& state) {
  answer_time(state, game({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5", "c2c3", "g8f6", "d2d3", "d7d6", "e1g1",
                           "e8g8"}));
}
BENCHMARK(BM_AnswerQuietOpenGame)->Unit(benchmark::kMillisecond)->Iterations(1);

// The longest wait between a stop request and the search's return, as Esc sees it, over stops at
// every 30 ms of the first one and a half seconds of processor time of a search without a
// deadline from the open position, while the tables take entries. The search thread's own
// processor time after the request is reported too: on a busy machine the wall clock also counts
// other programs' turns.
void BM_StopLatency(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Position pos = play({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5", "c2c3", "g8f6", "d2d3", "d7d6",
                             "e1g1", "e8g8"});
  double worst_ms = 0;
  double worst_cpu_ms = 0;
  double total_ms = 0;
  int stops = 0;
  for (auto _ : state) {
    for (int after_ms = 30; after_ms <= 1500; after_ms += 30) {
      std::atomic<bool> stop = false;
      Searcher searcher;
      const std::vector<Position> history = {pos};
      double cpu_at_return = 0;
      std::thread thinker([&] {
        searcher.search(pos, history, [](const SearchResult&) { return true; }, SearchLimits{&stop, std::nullopt});
        cpu_at_return = thread_cpu_seconds();
      });
      clockid_t thinker_clock{};
      pthread_getcpuclockid(thinker.native_handle(), &thinker_clock);
      // Counted in the search's own processor time, so that a busy machine still reaches the sizes.
      double cpu_at_request = 0;
      while ((cpu_at_request = cpu_seconds_of(thinker_clock)) * 1e3 < after_ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      const auto asked = Clock::now();
      stop = true;
      thinker.join();
      const double waited = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
      worst_ms = std::max(worst_ms, waited);
      worst_cpu_ms = std::max(worst_cpu_ms, (cpu_at_return - cpu_at_request) * 1e3);
      total_ms += waited;
      ++stops;
    }
  }
  state.counters["worst_stop_ms"] = worst_ms;
  state.counters["worst_stop_cpu_ms"] = worst_cpu_ms;
  state.counters["mean_stop_ms"] = total_ms / stops;
}
BENCHMARK(BM_StopLatency)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

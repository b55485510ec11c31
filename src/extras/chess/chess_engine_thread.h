#pragma once
// The chess game behind the board screen: it holds the game, checks and plays the user's move
// and lets the engine answer on a thread of its own, so the screen stays responsive meanwhile.
#include <atomic>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "extras/chess/chess_engine.h"

namespace plok::chess {

// A board cell on screen: x is the file (0 = a), y the row from the top (0 = rank 8).
struct BoardCell {
  int x = -1;
  int y = -1;
  bool operator==(const BoardCell&) const = default;
  auto operator<=>(const BoardCell&) const = default;
};

inline constexpr BoardCell NO_CELL{-1, -1};

// The position's board as 8 rows of 8 characters, rank 8 first, indexed [y][x].
std::vector<std::string> board_rows(const chess_engine::Position& pos);

// What the screen draws, taken in one step.
struct GameView {
  chess_engine::Position last;
  bool print_rotated = false;  // `last` is in the engine's view
  std::set<BoardCell> opponent_move;
  bool win = false;
  bool draw = false;  // the side to move is stalemated
  bool move_in_progress = false;
  std::size_t moves_played = 0;  // by both sides
};

class ChessEngineThread {
 public:
  static constexpr std::string_view BOARD_CHARS = "abcdefgh";
  static constexpr double THINKING_SECONDS = 1.0;
  // A depth still running this long after the search began is given up for the one before.
  static constexpr double LONGEST_THINKING_SECONDS = 2.0;

  ChessEngineThread();
  // A game from the given position, the user to move.
  explicit ChessEngineThread(chess_engine::Position start);
  ~ChessEngineThread();  // stops the loop; a running search gives up within a few thousand nodes
  ChessEngineThread(const ChessEngineThread&) = delete;
  ChessEngineThread& operator=(const ChessEngineThread&) = delete;

  // Starts the loop on its own thread.
  void start();

  // UI thread: the user's move, ignored while another one is waiting.
  void request_move_in_background(BoardCell from, BoardCell to);
  bool easy_mode() const { return easy_mode_; }
  void set_easy_mode(bool on) { easy_mode_ = on; }
  GameView view() const;
  std::vector<chess_engine::Position> history() const;

  // Works on the waiting request, if any, as the loop does; true when there was one.
  bool work_on_request();

  // The move given as two square names, when the last position has it. The engine thread's.
  std::optional<chess_engine::Move> parse_legal_move(std::string_view move) const;

 private:
  void run();
  void move(BoardCell from, BoardCell to);
  std::optional<chess_engine::Move> engine_answer();
  void publish(chess_engine::Position pos, bool print_rotated, bool win, bool draw);

  mutable std::mutex mutex_;  // guards what the UI thread reads: history_, print_rotated_, opponent_move_, win_, draw_
  std::vector<chess_engine::Position> history_;
  bool print_rotated_ = false;
  std::set<BoardCell> opponent_move_;
  bool win_ = false;
  bool draw_ = false;
  std::optional<std::pair<BoardCell, BoardCell>> move_request_;

  chess_engine::Searcher searcher_;  // the engine thread's alone
  std::atomic<bool> move_in_progress_{false};
  std::atomic<bool> easy_mode_{false};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace plok::chess

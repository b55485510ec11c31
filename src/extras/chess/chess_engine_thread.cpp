/*
 * Plays a chess game between the user and the engine on one worker thread. The screen leaves a
 * request of two cells; the loop picks it up, plays the move if the last position has it, searches
 * for a reply and records both positions. Each position is seen from its side to move, so the view
 * flips with every move and print_rotated_ tells which one is current. The worker alone changes
 * the history and reads it without the lock; its writes and the other threads' reads take the
 * mutex.
 */
#include "extras/chess/chess_engine_thread.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include "tui/app/application.h"

namespace plok::chess {
namespace {

constexpr std::chrono::milliseconds POLL_INTERVAL{10};

// The square name of a cell, e.g. (4, 6) is "e2"; nothing for a file off the board.
std::optional<std::string> square_name(BoardCell cell) {
  if (cell.x < 0 || cell.x >= static_cast<int>(ChessEngineThread::BOARD_CHARS.size())) return std::nullopt;
  return std::string(1, ChessEngineThread::BOARD_CHARS[static_cast<std::size_t>(cell.x)]) + std::to_string(8 - cell.y);
}

// The cell of a square index of the engine's view, in the user's view.
BoardCell user_cell(int engine_square) {
  // Turning the board maps square i to 119 - i: engine square 64 becomes 55, which is e5 and so
  // cell (4, 3).
  const std::string name = chess_engine::render(119 - engine_square);
  const auto x = ChessEngineThread::BOARD_CHARS.find(name[0]);
  return {x == std::string_view::npos ? -1 : static_cast<int>(x), 8 - std::stoi(name.substr(1))};
}

}  // namespace

std::vector<std::string> board_rows(const chess_engine::Position& pos) {
  std::vector<std::string> rows;
  // The frame is blanks and line breaks and an empty square is ".", so splitting at white space
  // leaves just the ranks.
  std::istringstream words(pos.board_text());
  for (std::string row; words >> row;) rows.push_back(row);
  return rows;
}

ChessEngineThread::ChessEngineThread() : ChessEngineThread(chess_engine::Position::initial()) {}

ChessEngineThread::ChessEngineThread(chess_engine::Position start) : history_{std::move(start)} {}

ChessEngineThread::~ChessEngineThread() {
  // The flag ends both the loop and a search under way, so it has to be set before the join.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void ChessEngineThread::start() { thread_ = std::thread([this] { run(); }); }

void ChessEngineThread::request_move_in_background(BoardCell from, BoardCell to) {
  const std::lock_guard lock(mutex_);
  if (!move_request_) move_request_ = std::pair{from, to};
}

GameView ChessEngineThread::view() const {
  const std::lock_guard lock(mutex_);
  return {history_.back(), print_rotated_, opponent_move_, win_, draw_, move_in_progress_, history_.size() - 1};
}

std::vector<chess_engine::Position> ChessEngineThread::history() const {
  const std::lock_guard lock(mutex_);
  return history_;
}

void ChessEngineThread::run() {
  while (!stop_) {
    work_on_request();
    std::this_thread::sleep_for(POLL_INTERVAL);
  }
}

bool ChessEngineThread::work_on_request() {
  std::optional<std::pair<BoardCell, BoardCell>> request;
  {
    const std::lock_guard lock(mutex_);
    // Copied, not taken: the request stays in place until the move is done, so further ones are
    // dropped meanwhile. The lock ends here because move() takes the same non-recursive mutex.
    request = move_request_;
  }
  if (!request) return false;
  move_in_progress_ = true;
  tui::Application::invalidate_current();
  move(request->first, request->second);
  tui::Application::invalidate_current();
  move_in_progress_ = false;
  const std::lock_guard lock(mutex_);
  move_request_.reset();
  return true;
}

std::optional<chess_engine::Move> ChessEngineThread::parse_legal_move(std::string_view move) const {
  if (move.size() < 4) return std::nullopt;
  const auto from = chess_engine::parse(move.substr(0, 2));
  const auto to = chess_engine::parse(move.substr(2));
  if (!from || !to) return std::nullopt;
  const chess_engine::Move m{*from, *to};
  // Only this thread changes the game, so reading it here needs no lock.
  const auto moves = history_.back().gen_moves();
  // The moves are pseudo-legal, so one that leaves the user's own king open is accepted and the
  // engine may then take it.
  if (std::find(moves.begin(), moves.end(), m) == moves.end()) return std::nullopt;
  return m;
}

void ChessEngineThread::publish(chess_engine::Position pos, bool print_rotated, bool win, bool draw) {
  const std::lock_guard lock(mutex_);
  history_.push_back(std::move(pos));
  print_rotated_ = print_rotated;
  win_ = win_ || win;
  draw_ = draw_ || draw;
}

void ChessEngineThread::move(BoardCell from, BoardCell to) {
  {
    const std::lock_guard lock(mutex_);
    opponent_move_.clear();
  }
  const auto from_name = square_name(from);
  const auto to_name = square_name(to);
  if (!from_name || !to_name) return;
  const auto user_move = parse_legal_move(*from_name + *to_name);
  if (!user_move) return;

  const chess_engine::Position after_user = history_.back().move(*user_move);
  // The position is now seen from the engine's side, so a captured king worth 60000 drives its
  // score to -50710 or lower.
  const bool king_taken = after_user.score() <= -chess_engine::MATE_LOWER;
  const bool engine_stalemated = !king_taken && chess_engine::is_stalemate(after_user);
  publish(after_user, true, king_taken, engine_stalemated);
  if (king_taken || engine_stalemated) return;

  const auto answer = engine_answer();
  if (!answer && stop_) return;  // the program is ending
  if (!answer) {
    // The engine's side has no move at all: nothing left to play, the user has won.
    const std::lock_guard lock(mutex_);
    win_ = true;
    return;
  }
  const chess_engine::Position after_engine = history_.back().move(*answer);
  // Seen from the user again: a score this low means the user's king is gone, a loss the screen
  // reads from the score.
  const bool user_stalemated = after_engine.score() > -chess_engine::MATE_LOWER && chess_engine::is_stalemate(after_engine);
  const std::lock_guard lock(mutex_);
  opponent_move_ = {user_cell(answer->from), user_cell(answer->to)};
  history_.push_back(after_engine);
  print_rotated_ = false;
  draw_ = user_stalemated;
}

std::optional<chess_engine::Move> ChessEngineThread::engine_answer() {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const std::vector<chess_engine::Position> history = history_;  // only this thread changes it
  std::optional<chess_engine::Move> answer;
  const chess_engine::SearchLimits limits{
      &stop_, start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(LONGEST_THINKING_SECONDS))};
  searcher_.search(
      history.back(), history,
      [&](const chess_engine::SearchResult& result) {
        // A depth cut short reports nothing, so this keeps the move of the last finished one. Past
        // one second no deeper depth is begun, and easy mode stops after the first; a depth begun
        // at 0.9 seconds may run until the deadline at 2.0.
        answer = result.move;
        const bool out_of_time = Clock::now() - start > std::chrono::duration<double>(THINKING_SECONDS);
        return !out_of_time && !easy_mode_;
      },
      limits);
  return answer;
}

}  // namespace plok::chess

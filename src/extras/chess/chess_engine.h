#pragma once
// A small chess engine. The board is always seen from the side to move: its pieces are upper
// case and move north; after every move the position is turned around and the colours swapped.
// Positions are plain values (a 120-character board in a 10 x 12 frame, the score kept up to
// date move by move, castling rights and two special squares) that serve as table keys.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plok::chess_engine {

inline constexpr int A1 = 91, H1 = 98, A8 = 21, H8 = 28;
inline constexpr int N = -10, E = 1, S = 10, W = -1;

inline constexpr int PIECE_P = 100, PIECE_N = 280, PIECE_B = 320, PIECE_R = 479, PIECE_Q = 929, PIECE_K = 60000;
inline constexpr int MATE_LOWER = PIECE_K - 10 * PIECE_Q;
inline constexpr int MATE_UPPER = PIECE_K + 10 * PIECE_Q;
// What the search tables may hold before they are emptied: about what a search of one to two
// seconds stores (entries of 56 and 48 bytes, 170 MB, plus 48 MB of buckets held from the start).
inline constexpr std::size_t SCORE_TABLE_LIMIT = std::size_t{1} << 21;
inline constexpr std::size_t MOVE_TABLE_LIMIT = std::size_t{1} << 20;
inline constexpr int QS_LIMIT = 219;
inline constexpr int EVAL_ROUGHNESS = 13;
inline constexpr bool DRAW_TEST = true;

inline constexpr int BOARD_SIZE = 120;
using Squares = std::array<char, BOARD_SIZE>;

// (from, to) in the view of the side to move; (0, 0) is the empty move of a null move or of
// standing pat.
struct Move {
  int from = 0;
  int to = 0;
  bool empty() const { return from == 0 && to == 0; }
  bool operator==(const Move&) const = default;
};

inline constexpr std::array<int, 4> PAWN_DIRECTIONS = {N, N + N, N + W, N + E};
inline constexpr std::array<int, 8> KNIGHT_DIRECTIONS = {N + N + E, E + N + E, E + S + E, S + S + E,
                                                         S + S + W, W + S + W, W + N + W, N + N + W};
inline constexpr std::array<int, 4> BISHOP_DIRECTIONS = {N + E, S + E, S + W, N + W};
inline constexpr std::array<int, 4> ROOK_DIRECTIONS = {N, E, S, W};
inline constexpr std::array<int, 8> ROYAL_DIRECTIONS = {N, E, S, W, N + E, S + E, S + W, N + W};

// The directions of an upper-case piece letter, in the order moves are generated.
inline std::span<const int> directions(char piece) {
  switch (piece) {
    case 'P': return PAWN_DIRECTIONS;
    case 'N': return KNIGHT_DIRECTIONS;
    case 'B': return BISHOP_DIRECTIONS;
    case 'R': return ROOK_DIRECTIONS;
    case 'Q':
    case 'K': return ROYAL_DIRECTIONS;
    default: return {};
  }
}

constexpr bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_off_board(char c) { return c == ' ' || c == '\n'; }

class Position {
 public:
  // `board` is the 120-character text; the frame is laid down regardless, and a square holding
  // anything but a piece letter or "." is empty. `second_to_move`: the side that did not open
  // the game is to move (each turn of the board flips it), so that a position and its turned
  // twin stay apart.
  Position(std::string_view board, int score, std::array<bool, 2> wc, std::array<bool, 2> bc, int ep, int kp,
           bool second_to_move = false);
  static Position initial();

  const Squares& board() const { return board_; }
  std::string board_text() const { return {board_.begin(), board_.end()}; }
  char at(int square) const { return board_[static_cast<std::size_t>(square)]; }
  int score() const { return score_; }
  std::array<bool, 2> wc() const { return {wc_[0], wc_[1]}; }
  std::array<bool, 2> bc() const { return {bc_[0], bc_[1]}; }
  int ep() const { return ep_; }
  int kp() const { return kp_; }
  bool second_to_move() const { return second_to_move_; }

  // Calls `visit(move)` for each pseudo-legal move in generation order until it returns false.
  // Returns false when stopped early.
  template <class Visit>
  bool for_each_move(Visit&& visit) const;
  std::vector<Move> gen_moves() const;

  Position rotate() const;
  Position nullmove() const;
  // The position after the move, already turned to the opponent's view.
  Position move(Move m) const;
  // The change of the score the move makes for the mover.
  int value(Move m) const;

  std::size_t hash() const;
  bool operator==(const Position& other) const;

 private:
  Position() = default;
  void put(int square, char piece);
  Position turned(bool keep_special_squares) const;

  Squares board_{};
  int score_ = 0;
  std::uint8_t ep_ = 0;
  std::uint8_t kp_ = 0;
  std::array<bool, 2> wc_{};
  std::array<bool, 2> bc_{};
  bool second_to_move_ = false;
};

// The side to move can take the opponent's king.
bool can_take_king(const Position& pos);
// The side to move is not in check, has moves, and every one of them leaves its king to be taken.
bool is_stalemate(const Position& pos);

// The square index of a name such as "e2"; nothing when the rank is not a number.
std::optional<int> parse(std::string_view name);
// The name of a square index.
std::string render(int square);

// Floor division, as the search's arithmetic needs it for negative numbers.
constexpr int floor_div(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

template <class Visit>
bool Position::for_each_move(Visit&& visit) const {
  const char* board = board_.data();
  for (int i = 0; i < BOARD_SIZE; ++i) {
    const char p = board[i];
    if (!is_upper(p)) continue;
    for (const int d : directions(p)) {
      for (int j = i + d;; j += d) {
        const char q = board[j];
        if (is_off_board(q) || is_upper(q)) break;
        if (p == 'P') {
          if ((d == N || d == N + N) && q != '.') break;
          if (d == N + N && (i < A1 + N || board[i + N] != '.')) break;
          if ((d == N + W || d == N + E) && q == '.' && j != ep_ && j != kp_ && j != kp_ - 1 && j != kp_ + 1) break;
        }
        if (!visit(Move{i, j})) return false;
        if (p == 'P' || p == 'N' || p == 'K' || is_lower(q)) break;
        // A rook sliding up to its king offers castling.
        if (i == A1 && board[j + E] == 'K' && wc_[0] && !visit(Move{j + E, j + W})) return false;
        if (i == H1 && board[j + W] == 'K' && wc_[1] && !visit(Move{j + W, j + E})) return false;
      }
    }
  }
  return true;
}

struct Entry {
  int lower = -MATE_UPPER;
  int upper = MATE_UPPER;
};

struct SearchResult {
  int depth = 0;
  std::optional<Move> move;
  int score = 0;
};

// When a search gives up a depth it has begun: a stop request, or a deadline that holds once the
// first depth is done. A depth left unfinished hands out nothing.
struct SearchLimits {
  const std::atomic<bool>* stop = nullptr;
  std::optional<std::chrono::steady_clock::time_point> deadline;
};

// Why a search ended.
enum class SearchEnd {
  Taken,      // the caller took no more results
  Mate,       // a depth found a forced win or loss; deeper ones cannot change it
  Stopped,    // a stop request
  OutOfTime,  // the deadline
  LastDepth,  // depth 999 is done
};

class Searcher {
 public:
  Searcher();
  ~Searcher();
  Searcher(const Searcher&) = delete;
  Searcher& operator=(const Searcher&) = delete;

  // At least gamma: the position is worth at least the result; below gamma: at most the result.
  int bound(const Position& pos, int gamma, int depth, bool root = true);
  // Deepens from depth 1 and hands each depth's result to `take` until it returns false, a
  // depth's score is a mate, the limits end it, or depth 999 is done.
  SearchEnd search(const Position& pos, std::span<const Position> history,
                   const std::function<bool(const SearchResult&)>& take, SearchLimits limits = {});

  std::uint64_t nodes() const { return nodes_; }
  // The stored best move for the position; nothing when none or only the empty move is stored.
  std::optional<Move> best_move(const Position& pos) const;

 private:
  struct Tables;

  // Between depths and every few thousand nodes: whether the current depth must be given up.
  bool should_abort();
  SearchEnd deepen(const Position& pos, const std::function<bool(const SearchResult&)>& take);
  static constexpr std::uint64_t ABORT_CHECK_NODES = 1024;

  std::unique_ptr<Tables> tables_;
  std::uint64_t nodes_ = 0;
  SearchLimits limits_;
  bool deadline_active_ = false;
  std::optional<SearchEnd> aborted_;
};

}  // namespace plok::chess_engine

#include "extras/chess/chess_engine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <bit>
#include <limits>

namespace plok::chess_engine {
namespace {

constexpr int PIECE_KINDS = 6;

// Index of an upper-case piece letter in the tables below, -1 for anything else.
constexpr int kind_of(char piece) {
  switch (piece) {
    case 'P': return 0;
    case 'N': return 1;
    case 'B': return 2;
    case 'R': return 3;
    case 'Q': return 4;
    case 'K': return 5;
    default: return -1;
  }
}

constexpr std::array<int, PIECE_KINDS> PIECE_VALUES = {PIECE_P, PIECE_N, PIECE_B, PIECE_R, PIECE_Q, PIECE_K};

// Worth of each piece on each square before its value is added; rank 8 first, file a first.
using SquareValues = std::array<int, 64>;
constexpr std::array<SquareValues, PIECE_KINDS> SQUARE_VALUES = {{
    {0,   0,   0,   0,   0,   0,   0,   0,   78,  83,  86,  73,  102, 82,  85,  90,
     7,   29,  21,  44,  40,  31,  44,  7,   -17, 16,  -2,  15,  14,  0,   15,  -13,
     -26, 3,   10,  9,   6,   1,   0,   -23, -22, 9,   5,   -11, -10, -2,  3,   -19,
     -31, 8,   -7,  -37, -36, -14, 3,   -31, 0,   0,   0,   0,   0,   0,   0,   0},
    {-66, -53, -75, -75, -10, -55, -58, -70, -3,  -6,  100, -36, 4,   62,  -4,  -14,
     10,  67,  1,   74,  73,  27,  62,  -2,  24,  24,  45,  37,  33,  41,  25,  17,
     -1,  5,   31,  21,  22,  35,  2,   0,   -18, 10,  13,  22,  18,  15,  11,  -14,
     -23, -15, 2,   0,   2,   0,   -23, -20, -74, -23, -26, -24, -19, -35, -22, -69},
    {-59, -78, -82, -76, -23, -107, -37, -50, -11, 20,  35,  -42, -39, 31,  2,   -22,
     -9,  39,  -32, 41,  52,  -10,  28,  -14, 25,  17,  20,  34,  26,  25,  15,  10,
     13,  10,  17,  23,  17,  16,   0,   7,   14,  25,  24,  15,  8,   25,  20,  15,
     19,  20,  11,  6,   7,   6,    20,  16,  -7,  2,   -15, -12, -14, -15, -10, -10},
    {35,  29,  33,  4,   37,  33,  56,  50,  55,  29,  56,  67,  55,  62,  34,  60,
     19,  35,  28,  33,  45,  27,  25,  15,  0,   5,   16,  13,  18,  -4,  -9,  -6,
     -28, -35, -16, -21, -13, -29, -46, -30, -42, -28, -42, -25, -25, -35, -26, -46,
     -53, -38, -31, -26, -29, -43, -44, -53, -30, -24, -18, 5,   -2,  -18, -31, -32},
    {6,   1,   -8,  -104, 69,  24,  88,  26,  14,  32,  60,  -10, 20,  76,  57,  24,
     -2,  43,  32,  60,   72,  63,  43,  2,   1,   -16, 22,  17,  25,  20,  -13, -6,
     -14, -15, -2,  -5,   -1,  -10, -20, -22, -30, -6,  -13, -11, -16, -11, -16, -27,
     -36, -18, 0,   -19,  -15, -15, -21, -38, -39, -30, -31, -13, -31, -36, -34, -42},
    {4,   54,  47,  -99, -99, 60,  83,  -62, -32, 10,  55,  56,  56,  55,  10,  3,
     -62, 12,  -57, 44,  -67, 28,  37,  -31, -55, 50,  11,  -4,  -19, 13,  0,   -49,
     -55, -43, -52, -28, -51, -47, -8,  -50, -47, -42, -43, -79, -64, -32, -29, -32,
     -4,  3,   -14, -50, -57, -18, 13,  4,   17,  30,  -3,  -14, 6,   -1,  40,  18},
}};

// One table per piece, and a last one of zeros for characters that are no piece (a board given
// from outside may hold anything).
using PieceSquareTable = std::array<std::array<int, BOARD_SIZE>, PIECE_KINDS + 1>;

// Each value raised by its piece's worth, laid out like the board: 20 zeros, per rank a zero,
// eight values and a zero, 20 zeros.
constexpr PieceSquareTable make_pst() {
  PieceSquareTable pst{};
  for (int k = 0; k < PIECE_KINDS; ++k) {
    for (int rank = 0; rank < 8; ++rank) {
      for (int file = 0; file < 8; ++file) {
        pst[k][20 + rank * 10 + 1 + file] = SQUARE_VALUES[k][rank * 8 + file] + PIECE_VALUES[k];
      }
    }
  }
  return pst;
}

constexpr PieceSquareTable PST = make_pst();

constexpr std::array<std::int8_t, 256> make_kinds() {
  std::array<std::int8_t, 256> kinds{};
  for (int c = 0; c < 256; ++c) {
    const int kind = kind_of(static_cast<char>(c));
    kinds[c] = static_cast<std::int8_t>(kind < 0 ? PIECE_KINDS : kind);
  }
  return kinds;
}

constexpr std::array<std::int8_t, 256> KINDS = make_kinds();

inline int pst(char upper_piece, int square) {
  return PST[static_cast<std::size_t>(KINDS[static_cast<unsigned char>(upper_piece)])][static_cast<std::size_t>(square)];
}

constexpr char swap_case(char c) {
  if (is_upper(c)) return static_cast<char>(c - 'A' + 'a');
  if (is_lower(c)) return static_cast<char>(c - 'a' + 'A');
  return c;
}

constexpr char to_upper(char c) { return is_lower(c) ? swap_case(c) : c; }

constexpr std::string_view INITIAL_BOARD =
    "         \n"
    "         \n"
    " rnbqkbnr\n"
    " pppppppp\n"
    " ........\n"
    " ........\n"
    " ........\n"
    " ........\n"
    " PPPPPPPP\n"
    " RNBQKBNR\n"
    "         \n"
    "         \n";

int turned_square(int square) { return square ? BOARD_SIZE - 1 - square : 0; }

}  // namespace

Position::Position(std::string_view board, int score, std::array<bool, 2> wc, std::array<bool, 2> bc, int ep, int kp,
                   bool second_to_move)
    : score_(score),
      ep_(static_cast<std::uint8_t>(ep)),
      kp_(static_cast<std::uint8_t>(kp)),
      wc_(wc),
      bc_(bc),
      second_to_move_(second_to_move) {
  // The frame is always the same; a square holds a piece letter or ".", anything else becomes ".".
  for (int i = 0; i < BOARD_SIZE; ++i) {
    const int row = i / 10;
    const int column = i % 10;
    char& square = board_[static_cast<std::size_t>(i)];
    if (column == 9) {
      square = '\n';
    } else if (row < 2 || row > 9 || column == 0) {
      square = ' ';
    } else {
      const char given = static_cast<std::size_t>(i) < board.size() ? board[static_cast<std::size_t>(i)] : '.';
      square = kind_of(to_upper(given)) >= 0 ? given : '.';
    }
  }
  ep_ = static_cast<std::uint8_t>(ep >= 0 && ep < BOARD_SIZE ? ep : 0);
  kp_ = static_cast<std::uint8_t>(kp >= 0 && kp < BOARD_SIZE ? kp : 0);
}

Position Position::initial() { return Position(INITIAL_BOARD, 0, {true, true}, {true, true}, 0, 0); }

std::vector<Move> Position::gen_moves() const {
  std::vector<Move> moves;
  for_each_move([&](Move m) {
    moves.push_back(m);
    return true;
  });
  return moves;
}

void Position::put(int square, char piece) { board_[static_cast<std::size_t>(square)] = piece; }

Position Position::turned(bool keep_special_squares) const {
  Position r;
  // Eight squares at a time: reversing a word's bytes mirrors them, and every letter (the only
  // characters from 'A' up) has its case bit flipped.
  static_assert(BOARD_SIZE % 8 == 0);
  constexpr int WORDS = BOARD_SIZE / 8;
  for (int k = 0; k < WORDS; ++k) {
    std::uint64_t word = 0;
    std::memcpy(&word, board_.data() + 8 * (WORDS - 1 - k), 8);
    word = __builtin_bswap64(word);
    word ^= ((word + 0x3F3F3F3F3F3F3F3FULL) & 0x8080808080808080ULL) >> 2;
    std::memcpy(r.board_.data() + 8 * k, &word, 8);
  }
  r.score_ = -score_;
  r.wc_ = bc_;
  r.bc_ = wc_;
  r.second_to_move_ = !second_to_move_;
  r.ep_ = keep_special_squares ? static_cast<std::uint8_t>(turned_square(ep_)) : 0;
  r.kp_ = keep_special_squares ? static_cast<std::uint8_t>(turned_square(kp_)) : 0;
  return r;
}

Position Position::rotate() const { return turned(true); }

Position Position::nullmove() const { return turned(false); }

Position Position::move(Move m) const {
  const int i = m.from;
  const int j = m.to;
  const char p = at(i);
  Position r = *this;
  r.score_ = score_ + value(m);
  r.ep_ = 0;
  r.kp_ = 0;
  r.put(j, p);
  r.put(i, '.');
  if (i == A1) r.wc_[0] = false;
  if (i == H1) r.wc_[1] = false;
  if (j == A8) r.bc_[1] = false;
  if (j == H8) r.bc_[0] = false;
  if (p == 'K') {
    r.wc_ = {false, false};
    if (std::abs(j - i) == 2) {
      r.kp_ = static_cast<std::uint8_t>((i + j) / 2);
      r.put(j < i ? A1 : H1, '.');
      r.put(r.kp_, 'R');
    }
  }
  if (p == 'P') {
    if (A8 <= j && j <= H8) r.put(j, 'Q');
    if (j - i == 2 * N) r.ep_ = static_cast<std::uint8_t>(i + N);
    if (j == ep_) r.put(j + S, '.');
  }
  return r.rotate();
}

// The search calls this for every generated move; kept inline there.
[[gnu::always_inline]] static inline int move_value(const Position& pos, Move m) {
  const int i = m.from;
  const int j = m.to;
  const char p = pos.at(i);
  const char q = pos.at(j);
  int score = pst(p, j) - pst(p, i);
  if (is_lower(q)) score += pst(to_upper(q), BOARD_SIZE - 1 - j);
  // Landing on or beside the square a castling king crossed takes the king.
  if (std::abs(j - pos.kp()) < 2) score += pst('K', BOARD_SIZE - 1 - j);
  if (p == 'K' && std::abs(i - j) == 2) {
    score += pst('R', (i + j) / 2);
    score -= pst('R', j < i ? A1 : H1);
  }
  if (p == 'P') {
    if (A8 <= j && j <= H8) score += pst('Q', j) - pst('P', j);
    if (j == pos.ep()) score += pst('P', BOARD_SIZE - 1 - (j + S));
  }
  return score;
}

int Position::value(Move m) const { return move_value(*this, m); }

bool Position::operator==(const Position& other) const {
  return score_ == other.score_ && ep_ == other.ep_ && kp_ == other.kp_ &&
         wc_ == other.wc_ && bc_ == other.bc_ && second_to_move_ == other.second_to_move_ &&
         std::memcmp(board_.data(), other.board_.data(), BOARD_SIZE) == 0;
}

std::optional<int> parse(std::string_view name) {
  if (name.size() < 2) return std::nullopt;
  const int file = name[0] - 'a';
  std::string_view digits = name.substr(1);
  bool negative = false;
  if (digits.front() == '-' || digits.front() == '+') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty() || digits.size() > 6) return std::nullopt;
  int rank = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    rank = rank * 10 + (c - '0');
  }
  if (negative) rank = -rank;
  return A1 + file - 10 * (rank - 1);
}

std::string render(int square) {
  const int rank = floor_div(square - A1, 10);
  const int file = square - A1 - 10 * rank;
  return std::string(1, static_cast<char>('a' + file)) + std::to_string(1 - rank);
}

// ---- search ----

namespace {

// Four bits per square character: its piece, with the opponent's pieces 8 apart; 15 for
// anything that is not a square character.
constexpr std::array<std::uint8_t, 256> make_square_codes() {
  std::array<std::uint8_t, 256> codes{};
  codes.fill(15);
  codes['.'] = 0;
  const std::string_view pieces = "PNBRQK";
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    codes[static_cast<unsigned char>(pieces[k])] = static_cast<std::uint8_t>(1 + k);
    codes[static_cast<unsigned char>(swap_case(pieces[k]))] = static_cast<std::uint8_t>(9 + k);
  }
  return codes;
}

constexpr std::array<std::uint8_t, 256> SQUARE_CODES = make_square_codes();

// A position as the tables keep it: the 64 squares (the frame is the same in every position) at
// four bits each and the other fields, 40 bytes instead of a position's 144. Tables can grow to
// millions of entries. Two positions are equal exactly when their stored forms are.
struct StoredPosition {
  std::array<std::uint64_t, 4> squares;
  std::int32_t score;
  std::uint8_t ep;
  std::uint8_t kp;
  std::uint8_t rights;

  static StoredPosition of(const Position& pos) {
    StoredPosition stored{};
    const char* board = pos.board().data();
    for (int rank = 0; rank < 8; ++rank) {
      std::uint64_t codes = 0;
      for (int file = 0; file < 8; ++file) {
        codes |= static_cast<std::uint64_t>(SQUARE_CODES[static_cast<unsigned char>(board[A8 + 10 * rank + file])])
                 << (4 * file);
      }
      stored.squares[static_cast<std::size_t>(rank / 2)] |= codes << (32 * (rank % 2));
    }
    stored.score = pos.score();
    stored.ep = static_cast<std::uint8_t>(pos.ep());
    stored.kp = static_cast<std::uint8_t>(pos.kp());
    stored.rights = static_cast<std::uint8_t>(pos.wc()[0] | pos.wc()[1] << 1 | pos.bc()[0] << 2 | pos.bc()[1] << 3 |
                                              pos.second_to_move() << 4);
    return stored;
  }
  bool operator==(const StoredPosition& other) const {
    return squares == other.squares && score == other.score && ep == other.ep && kp == other.kp &&
           rights == other.rights;
  }
};

constexpr std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  return h ^ (h >> 33);
}

std::uint64_t hash_of(const StoredPosition& stored) {
  const std::uint64_t rest = static_cast<std::uint32_t>(stored.score) | std::uint64_t{stored.ep} << 32 |
                             std::uint64_t{stored.kp} << 40 | std::uint64_t{stored.rights} << 48;
  return mix(stored.squares[0] ^ mix(stored.squares[1] ^ mix(stored.squares[2] ^ mix(stored.squares[3] ^ rest))));
}

}  // namespace

std::size_t Position::hash() const { return hash_of(StoredPosition::of(*this)); }

// A move worth at least MATE_LOWER. Only taking the king, or landing where a castling king
// crossed, is worth that much (every other gain stays below a few thousand), so the target square
// decides without computing the value.
bool can_take_king(const Position& pos) {
  const int kp = pos.kp();
  return !pos.for_each_move([&](Move m) { return pos.at(m.to) != 'k' && std::abs(m.to - kp) >= 2; });
}

bool is_stalemate(const Position& pos) {
  bool has_move = false;
  const bool all_lose_the_king = pos.for_each_move([&](Move m) {
    has_move = true;
    return can_take_king(pos.move(m));
  });
  return has_move && all_lose_the_king && !can_take_king(pos.nullmove());
}

namespace {

// A position being looked up: its stored form and hash, made once per search node.
struct PositionProbe {
  StoredPosition stored;
  std::uint64_t hash;
  explicit PositionProbe(const Position& pos) : stored(StoredPosition::of(pos)), hash(hash_of(stored)) {}
  const StoredPosition& key() const { return stored; }
};

bool operator==(const StoredPosition& stored, const PositionProbe& probe) { return stored == probe.stored; }

struct PositionProbeHash {
  std::uint64_t operator()(const PositionProbe& probe) const { return probe.hash; }
  std::uint64_t operator()(const StoredPosition& stored) const { return hash_of(stored); }
};

struct ScoreKey {
  StoredPosition pos;
  std::int32_t depth;
  bool root;
};

struct ScoreProbe {
  const PositionProbe& pos;
  int depth;
  bool root;
  ScoreKey key() const { return {pos.stored, depth, root}; }
};

bool operator==(const ScoreKey& stored, const ScoreProbe& probe) {
  return stored.depth == probe.depth && stored.root == probe.root && stored.pos == probe.pos.stored;
}

struct ScoreKeyHash {
  static std::uint64_t combine(std::uint64_t position_hash, int depth, bool root) {
    return mix(position_hash + static_cast<std::uint64_t>(depth) * 2 + root);
  }
  std::uint64_t operator()(const ScoreProbe& probe) const { return combine(probe.pos.hash, probe.depth, probe.root); }
  std::uint64_t operator()(const ScoreKey& key) const { return combine(hash_of(key.pos), key.depth, key.root); }
};

// The side to move has a knight, bishop, rook or queen: a square code of 2 to 5, the codes
// whose second and third bits differ and whose fourth is clear.
bool has_officer(const StoredPosition& stored) {
  constexpr std::uint64_t LOW_BITS = 0x1111111111111111ULL;
  for (const std::uint64_t w : stored.squares) {
    if (((w >> 1) ^ (w >> 2)) & ~(w >> 3) & LOW_BITS) return true;
  }
  return false;
}


// A hash map for the search tables: open addressing over (hash tag, index) pairs, entries kept
// densely in insertion order in fixed-size chunks, so that growing neither copies them nor
// reserves twice the memory. Looked up through probes (a view of a key, with key() making the key
// and `stored == probe` comparing), so that a look-up copies nothing. Only grows; clear() empties
// it and keeps the memory for filling it again.
template <class Key, class Value, class Hash>
class FlatTable {
 public:
  explicit FlatTable(std::size_t initial_buckets = MIN_BUCKETS) {
    buckets_.resize(std::bit_ceil(std::max(initial_buckets, MIN_BUCKETS)));
  }

  std::size_t size() const { return size_; }

  // Where a key's value lives, valid until the table is emptied; it saves searching again for a
  // key that is looked up and later updated.
  struct Slot {
    std::uint32_t index;
    std::uint64_t clears;
  };

  // Starts loading the probe's bucket, so that the loads of several tables overlap.
  template <class Probe>
  void prefetch(const Probe& probe) const {
    __builtin_prefetch(&buckets_[hash_of(probe) & mask()]);
  }

  template <class Probe>
  std::optional<Slot> find_slot(const Probe& probe) const {
    const std::uint64_t h = hash_of(probe);
    const auto tag = static_cast<std::uint32_t>(h >> 32);
    for (std::size_t b = h & mask(); buckets_[b].index != EMPTY; b = (b + 1) & mask()) {
      const Bucket& bucket = buckets_[b];
      if (bucket.tag == tag && entry(bucket.index).first == probe) return Slot{bucket.index, clears_};
    }
    return std::nullopt;
  }

  template <class Probe>
  const Value* find(const Probe& probe) const {
    return at(find_slot(probe));
  }

  const Value* at(const std::optional<Slot>& slot) const { return slot ? &entry(slot->index).second : nullptr; }

  template <class Probe>
  void assign(const std::optional<Slot>& slot, const Probe& probe, const Value& value) {
    if (slot && slot->clears == clears_) {
      entry(slot->index).second = value;
    } else {
      insert_or_assign(probe, value);
    }
  }

  template <class Probe>
  void insert_or_assign(const Probe& probe, const Value& value) {
    const std::uint64_t h = hash_of(probe);
    const auto tag = static_cast<std::uint32_t>(h >> 32);
    std::size_t b = h & mask();
    for (; buckets_[b].index != EMPTY; b = (b + 1) & mask()) {
      const Bucket& bucket = buckets_[b];
      if (bucket.tag == tag && entry(bucket.index).first == probe) {
        entry(bucket.index).second = value;
        return;
      }
    }
    const auto index = static_cast<std::uint32_t>(size_);
    if (index % CHUNK == 0 && index / CHUNK == chunks_.size()) chunks_.push_back(std::make_unique<Chunk>());
    entry(index) = {probe.key(), value};
    ++size_;
    buckets_[b] = Bucket{tag, index};
    if (size_ * 4 > buckets_.size() * 3) grow();
  }

  void clear() {
    ++clears_;
    size_ = 0;
    std::fill(buckets_.begin(), buckets_.end(), Bucket{});
  }

 private:
  static constexpr std::uint32_t EMPTY = 0xFFFFFFFF;
  static constexpr std::size_t MIN_BUCKETS = 16;
  static constexpr std::size_t CHUNK = 1 << 14;
  using Chunk = std::array<std::pair<Key, Value>, CHUNK>;
  // The hash's upper half tells most keys apart before their entries are read; its lower half
  // chooses the bucket.
  struct Bucket {
    std::uint32_t tag = 0;
    std::uint32_t index = EMPTY;
  };

  // The hash of a probe or a stored key; equal keys hash equally either way.
  template <class KeyOrProbe>
  static std::uint64_t hash_of(const KeyOrProbe& key) {
    return Hash{}(key);
  }
  std::size_t mask() const { return buckets_.size() - 1; }
  std::pair<Key, Value>& entry(std::uint32_t index) { return (*chunks_[index / CHUNK])[index % CHUNK]; }
  const std::pair<Key, Value>& entry(std::uint32_t index) const { return (*chunks_[index / CHUNK])[index % CHUNK]; }

  // Buckets keep only the tag, so a larger table takes the bucket from the entry's full hash.
  void grow() {
    std::vector<Bucket> bigger(buckets_.size() * 2);
    const std::size_t bigger_mask = bigger.size() - 1;
    for (std::uint32_t index = 0; index < size_; ++index) {
      const std::uint64_t h = hash_of(entry(index).first);
      std::size_t b = h & bigger_mask;
      while (bigger[b].index != EMPTY) b = (b + 1) & bigger_mask;
      bigger[b] = Bucket{static_cast<std::uint32_t>(h >> 32), index};
    }
    buckets_ = std::move(bigger);
  }

  std::vector<Bucket> buckets_;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::size_t size_ = 0;
  std::uint64_t clears_ = 0;
};


struct ScoredMove {
  Move move;
  int value;
};

// Moves worth at least `least` by value from high to low; equal values keep their generation
// order. Fills `moves`, a buffer kept per search level so that no node allocates.
void order_moves(const Position& pos, int least, std::vector<ScoredMove>& moves) {
  moves.clear();
  pos.for_each_move([&](Move m) {
    const ScoredMove scored{m, move_value(pos, m)};
    if (scored.value < least) return true;
    moves.push_back(scored);
    // Insertion sort: the lists are short, and moving past only smaller values keeps it stable.
    std::size_t k = moves.size() - 1;
    for (; k > 0 && moves[k - 1].value < scored.value; --k) moves[k] = moves[k - 1];
    moves[k] = scored;
    return true;
  });
}

}  // namespace

// Buckets for a table's largest size from the start: growing rehashes every entry, a quarter of a
// second that no stop request could interrupt. 32 MB and 16 MB.
constexpr std::size_t buckets_for(std::size_t limit) { return std::bit_ceil((limit + 1) * 4 / 3 + 1); }
constexpr std::size_t SCORE_TABLE_BUCKETS = buckets_for(SCORE_TABLE_LIMIT);
constexpr std::size_t MOVE_TABLE_BUCKETS = buckets_for(MOVE_TABLE_LIMIT);
static_assert(SCORE_TABLE_BUCKETS * 3 >= (SCORE_TABLE_LIMIT + 1) * 4 && MOVE_TABLE_BUCKETS * 3 >= (MOVE_TABLE_LIMIT + 1) * 4);

struct Searcher::Tables {
  FlatTable<ScoreKey, Entry, ScoreKeyHash> tp_score{SCORE_TABLE_BUCKETS};
  FlatTable<StoredPosition, Move, PositionProbeHash> tp_move{MOVE_TABLE_BUCKETS};
  FlatTable<StoredPosition, bool, PositionProbeHash> history;
  std::vector<std::vector<ScoredMove>> move_buffers;  // one per level of the bound recursion
  std::size_t level = 0;

  std::optional<Move> best_move(const PositionProbe& probe) const {
    const Move* found = tp_move.find(probe);
    if (!found || found->empty()) return std::nullopt;
    return *found;
  }
  void store_move(const PositionProbe& probe, Move m) {
    if (tp_move.size() > MOVE_TABLE_LIMIT) tp_move.clear();
    tp_move.insert_or_assign(probe, m);
  }
  std::optional<int> lower_bound(const PositionProbe& probe, int depth) const {
    const Entry* found = tp_score.find(ScoreProbe{probe, depth, true});
    return found ? std::optional(found->lower) : std::nullopt;
  }
};

Searcher::Searcher() : tables_(std::make_unique<Tables>()) {}
Searcher::~Searcher() = default;

std::optional<Move> Searcher::best_move(const Position& pos) const { return tables_->best_move(PositionProbe(pos)); }


int Searcher::bound(const Position& pos, int gamma, int depth, bool root) {
  ++nodes_;
  // A depth given up unwinds at once; its results are never stored.
  if (aborted_ || (nodes_ % ABORT_CHECK_NODES == 0 && should_abort())) return 0;
  depth = std::max(depth, 0);
  if (pos.score() <= -MATE_LOWER) return -MATE_UPPER;
  const PositionProbe probe(pos);
  const ScoreProbe score_probe{probe, depth, root};
  // Both tables are read below: start loading them together.
  tables_->tp_score.prefetch(score_probe);
  tables_->tp_move.prefetch(probe);
  if (DRAW_TEST && !root && tables_->history.find(probe)) return 0;

  Entry entry;
  const auto slot = tables_->tp_score.find_slot(score_probe);
  if (const Entry* found = tables_->tp_score.at(slot)) entry = *found;
  if (entry.lower >= gamma && (!root || tables_->best_move(probe))) return entry.lower;
  if (entry.upper < gamma) return entry.upper;

  int best = -MATE_UPPER;
  // Takes one candidate; true once it reaches gamma, which ends the candidates.
  const auto take = [&](Move m, int score) {
    if (aborted_) return true;
    best = std::max(best, score);
    if (best < gamma) return false;
    tables_->store_move(probe, m);
    return true;
  };
  const auto child = [&](Move m) { return -bound(pos.move(m), 1 - gamma, depth - 1, false); };

  bool cut = false;
  if (depth > 0 && !root && has_officer(probe.stored)) cut = take(Move{}, -bound(pos.nullmove(), 1 - gamma, depth - 3, false));
  if (!cut && depth == 0) cut = take(Move{}, pos.score());
  if (!cut) {
    const auto killer = tables_->best_move(probe);
    if (killer && (depth > 0 || move_value(pos, *killer) >= QS_LIMIT)) cut = take(*killer, child(*killer));
  }
  if (!cut) {
    auto& buffers = tables_->move_buffers;
    const std::size_t level = tables_->level++;
    if (buffers.size() <= level) buffers.resize(level + 1);
    // The quiescence phase looks at valuable moves only.
    order_moves(pos, depth > 0 ? std::numeric_limits<int>::min() : QS_LIMIT, buffers[level]);
    for (std::size_t k = 0; k < buffers[level].size(); ++k) {
      const ScoredMove m = buffers[level][k];
      if (take(m.move, child(m.move))) break;
    }
    --tables_->level;
  }
  if (aborted_) return best;

  // No move that keeps the king: mate when in check, else stalemate.
  if (best < gamma && best < 0 && depth > 0) {
    const bool all_dead = pos.for_each_move([&](Move m) { return can_take_king(pos.move(m)); });
    if (all_dead) best = can_take_king(pos.nullmove()) ? -MATE_UPPER : 0;
  }

  if (tables_->tp_score.size() > SCORE_TABLE_LIMIT) tables_->tp_score.clear();
  tables_->tp_score.assign(slot, score_probe, best >= gamma ? Entry{best, entry.upper} : Entry{entry.lower, best});
  return best;
}

bool Searcher::should_abort() {
  if (!aborted_ && limits_.stop && limits_.stop->load(std::memory_order_relaxed)) aborted_ = SearchEnd::Stopped;
  if (!aborted_ && deadline_active_ && limits_.deadline && std::chrono::steady_clock::now() >= *limits_.deadline) {
    aborted_ = SearchEnd::OutOfTime;
  }
  return aborted_.has_value();
}

SearchEnd Searcher::search(const Position& pos, std::span<const Position> history,
                           const std::function<bool(const SearchResult&)>& take, SearchLimits limits) {
  nodes_ = 0;
  limits_ = limits;
  deadline_active_ = false;
  aborted_.reset();
  if (DRAW_TEST) {
    tables_->history.clear();
    for (const Position& seen : history) tables_->history.insert_or_assign(PositionProbe(seen), true);
    tables_->tp_score.clear();
  }
  // The killer moves of earlier searches stay while a whole search still fits beside them.
  if (tables_->tp_move.size() > MOVE_TABLE_LIMIT / 2) tables_->tp_move.clear();
  const SearchEnd end = deepen(pos, take);
  // Direct calls of bound afterwards run without limits.
  limits_ = {};
  aborted_.reset();
  return end;
}

SearchEnd Searcher::deepen(const Position& pos, const std::function<bool(const SearchResult&)>& take) {
  for (int depth = 1; depth < 1000; ++depth) {
    int lower = -MATE_UPPER;
    int upper = MATE_UPPER;
    while (lower < upper - EVAL_ROUGHNESS && !should_abort()) {
      const int gamma = floor_div(lower + upper + 1, 2);
      const int score = bound(pos, gamma, depth);
      if (score >= gamma) lower = score;
      if (score < gamma) upper = score;
    }
    if (!aborted_) bound(pos, lower, depth);
    if (aborted_) return *aborted_;
    const PositionProbe probe(pos);
    const SearchResult result{depth, tables_->best_move(probe), tables_->lower_bound(probe, depth).value_or(-MATE_UPPER)};
    if (!take(result)) return SearchEnd::Taken;
    // A king is lost by force within this depth whatever follows: deeper depths only cost time.
    if (lower >= MATE_LOWER || upper <= -MATE_LOWER) return SearchEnd::Mate;
    deadline_active_ = true;
  }
  return SearchEnd::LastDepth;
}

}  // namespace plok::chess_engine

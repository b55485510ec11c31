#include "util/super_important_modules/korvex.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

namespace plok::korvex {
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

using PieceSquareTable = std::array<std::array<int, BOARD_SIZE>, PIECE_KINDS>;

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

constexpr int pst(char upper_piece, int square) { return PST[kind_of(upper_piece)][square]; }

constexpr char swap_case(char c) {
  if (is_upper(c)) return static_cast<char>(c - 'A' + 'a');
  if (is_lower(c)) return static_cast<char>(c - 'a' + 'A');
  return c;
}

constexpr char to_upper(char c) { return is_lower(c) ? swap_case(c) : c; }

// Random keys per square and piece (upper case first) for the board hashes.
using HashKeys = std::array<std::array<std::uint64_t, 2 * PIECE_KINDS>, BOARD_SIZE>;

constexpr std::uint64_t split_mix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

constexpr HashKeys make_hash_keys() {
  HashKeys keys{};
  std::uint64_t state = 0x6b6f72766578ULL;
  for (auto& square : keys)
    for (auto& key : square) key = split_mix(state);
  return keys;
}

constexpr HashKeys HASH_KEYS = make_hash_keys();

// The hash contribution of a character on a square: nothing for empty and off-board squares.
constexpr std::uint64_t square_key(int square, char c) {
  if (is_upper(c)) return HASH_KEYS[square][kind_of(c)];
  if (is_lower(c)) return HASH_KEYS[square][PIECE_KINDS + kind_of(swap_case(c))];
  return 0;
}

constexpr std::uint64_t turned_key(int square, char c) { return square_key(BOARD_SIZE - 1 - square, swap_case(c)); }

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

Position::Position(std::string_view board, int score, std::array<bool, 2> wc, std::array<bool, 2> bc, int ep, int kp)
    : score_(score), ep_(static_cast<std::uint8_t>(ep)), kp_(static_cast<std::uint8_t>(kp)), wc_(wc), bc_(bc) {
  board_.fill(' ');
  std::copy_n(board.begin(), std::min<std::size_t>(board.size(), BOARD_SIZE), board_.begin());
  for (int i = 0; i < BOARD_SIZE; ++i) {
    board_hash_ ^= square_key(i, board_[static_cast<std::size_t>(i)]);
    turned_hash_ ^= turned_key(i, board_[static_cast<std::size_t>(i)]);
  }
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

void Position::put(int square, char piece) {
  const char old = board_[static_cast<std::size_t>(square)];
  board_hash_ ^= square_key(square, old) ^ square_key(square, piece);
  turned_hash_ ^= turned_key(square, old) ^ turned_key(square, piece);
  board_[static_cast<std::size_t>(square)] = piece;
}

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
  r.ep_ = keep_special_squares ? static_cast<std::uint8_t>(turned_square(ep_)) : 0;
  r.kp_ = keep_special_squares ? static_cast<std::uint8_t>(turned_square(kp_)) : 0;
  r.board_hash_ = turned_hash_;
  r.turned_hash_ = board_hash_;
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

int Position::value(Move m) const {
  const int i = m.from;
  const int j = m.to;
  const char p = at(i);
  const char q = at(j);
  int score = pst(p, j) - pst(p, i);
  if (is_lower(q)) score += pst(to_upper(q), BOARD_SIZE - 1 - j);
  // Landing on or beside the square a castling king crossed takes the king.
  if (std::abs(j - kp_) < 2) score += pst('K', BOARD_SIZE - 1 - j);
  if (p == 'K' && std::abs(i - j) == 2) {
    score += pst('R', (i + j) / 2);
    score -= pst('R', j < i ? A1 : H1);
  }
  if (p == 'P') {
    if (A8 <= j && j <= H8) score += pst('Q', j) - pst('P', j);
    if (j == ep_) score += pst('P', BOARD_SIZE - 1 - (j + S));
  }
  return score;
}

std::size_t Position::hash() const {
  const std::uint64_t rest = static_cast<std::uint64_t>(static_cast<std::uint32_t>(score_)) |
                             static_cast<std::uint64_t>(ep_) << 32 | static_cast<std::uint64_t>(kp_) << 40 |
                             static_cast<std::uint64_t>(wc_[0]) << 48 | static_cast<std::uint64_t>(wc_[1]) << 49 |
                             static_cast<std::uint64_t>(bc_[0]) << 50 | static_cast<std::uint64_t>(bc_[1]) << 51;
  std::uint64_t h = board_hash_ ^ (rest * 0x9E3779B97F4A7C15ULL);
  h ^= h >> 29;
  return static_cast<std::size_t>(h);
}

bool Position::operator==(const Position& other) const {
  return board_hash_ == other.board_hash_ && score_ == other.score_ && ep_ == other.ep_ && kp_ == other.kp_ &&
         wc_ == other.wc_ && bc_ == other.bc_ && std::memcmp(board_.data(), other.board_.data(), BOARD_SIZE) == 0;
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

// A position as the tables keep it: the 64 squares without the frame (the same in every
// position) and the other fields, about half the size of a position. Tables can grow to millions
// of entries.
struct StoredPosition {
  std::array<std::uint64_t, 8> ranks;
  int score;
  std::uint8_t ep;
  std::uint8_t kp;
  std::uint8_t rights;

  static std::uint64_t rank_of(const Position& pos, int rank) {
    std::uint64_t squares = 0;
    std::memcpy(&squares, pos.board().data() + A8 + 10 * rank, 8);
    return squares;
  }
  static std::uint8_t rights_of(const Position& pos) {
    return static_cast<std::uint8_t>(pos.wc()[0] | pos.wc()[1] << 1 | pos.bc()[0] << 2 | pos.bc()[1] << 3);
  }
  static StoredPosition of(const Position& pos) {
    StoredPosition stored{};
    for (int rank = 0; rank < 8; ++rank) stored.ranks[static_cast<std::size_t>(rank)] = rank_of(pos, rank);
    stored.score = pos.score();
    stored.ep = static_cast<std::uint8_t>(pos.ep());
    stored.kp = static_cast<std::uint8_t>(pos.kp());
    stored.rights = rights_of(pos);
    return stored;
  }
  bool matches(const Position& pos) const {
    if (score != pos.score() || ep != pos.ep() || kp != pos.kp() || rights != rights_of(pos)) return false;
    for (int rank = 0; rank < 8; ++rank) {
      if (ranks[static_cast<std::size_t>(rank)] != rank_of(pos, rank)) return false;
    }
    return true;
  }
};

struct ScoreKey {
  StoredPosition pos;
  int depth;
  bool root;
};

// A score table key looked up without copying its position.
struct ScoreProbe {
  const Position& pos;
  int depth;
  bool root;
  ScoreKey key() const { return {StoredPosition::of(pos), depth, root}; }
};

bool operator==(const ScoreKey& stored, const ScoreProbe& probe) {
  return stored.depth == probe.depth && stored.root == probe.root && stored.pos.matches(probe.pos);
}

struct ScoreKeyHash {
  std::size_t operator()(const ScoreProbe& probe) const {
    return probe.pos.hash() ^ (static_cast<std::size_t>(probe.depth) * 0x9E3779B97F4A7C15ULL) ^ probe.root;
  }
};

struct PositionProbe {
  const Position& pos;
  StoredPosition key() const { return StoredPosition::of(pos); }
};

bool operator==(const StoredPosition& stored, const PositionProbe& probe) { return stored.matches(probe.pos); }

struct PositionProbeHash {
  std::size_t operator()(const PositionProbe& probe) const { return probe.pos.hash(); }
};

bool has_officer(const Position& pos) {
  return std::any_of(pos.board().begin(), pos.board().end(),
                     [](char c) { return c == 'R' || c == 'B' || c == 'N' || c == 'Q'; });
}

// The side to move can take the opponent's king: a move worth at least MATE_LOWER. Only taking
// the king, or landing where a castling king crossed, is worth that much (every other gain stays
// below a few thousand), so the target square decides without computing the value.
bool is_dead(const Position& pos) {
  const int kp = pos.kp();
  return !pos.for_each_move([&](Move m) { return pos.at(m.to) != 'k' && std::abs(m.to - kp) >= 2; });
}

// A hash map for the search tables: open addressing over (hash, index) pairs, entries kept densely
// in insertion order. Only grows; clear() empties it.
// A hash map for the search tables: open addressing over (hash, index) pairs, entries kept densely
// in insertion order. Looked up through probes (a view of a key, with key() making the key and
// `stored == probe` comparing), so that a look-up copies nothing. Only grows; clear() empties it.
template <class Key, class Value, class Hash>
class FlatTable {
 public:
  FlatTable() { buckets_.resize(INITIAL_BUCKETS); }

  std::size_t size() const { return entries_.size(); }

  // Where a key's value lives, valid until the table is emptied; it saves searching again for a
  // key that is looked up and later updated.
  struct Slot {
    std::uint32_t index;
    std::uint64_t clears;
  };

  template <class Probe>
  std::optional<Slot> find_slot(const Probe& probe) const {
    const std::uint64_t h = hash_of(probe);
    for (std::size_t b = h & mask(); buckets_[b].index != EMPTY; b = (b + 1) & mask()) {
      const Bucket& bucket = buckets_[b];
      if (bucket.hash == h && entries_[bucket.index].first == probe) return Slot{bucket.index, clears_};
    }
    return std::nullopt;
  }

  // Starts loading the probe's bucket, so that the loads of several tables overlap.
  template <class Probe>
  void prefetch(const Probe& probe) const {
    __builtin_prefetch(&buckets_[hash_of(probe) & mask()]);
  }

  template <class Probe>
  const Value* find(const Probe& probe) const {
    return at(find_slot(probe));
  }

  const Value* at(const std::optional<Slot>& slot) const { return slot ? &entries_[slot->index].second : nullptr; }

  template <class Probe>
  void assign(const std::optional<Slot>& slot, const Probe& probe, const Value& value) {
    if (slot && slot->clears == clears_) {
      entries_[slot->index].second = value;
    } else {
      insert_or_assign(probe, value);
    }
  }

  template <class Probe>
  void insert_or_assign(const Probe& probe, const Value& value) {
    const std::uint64_t h = hash_of(probe);
    std::size_t b = h & mask();
    for (; buckets_[b].index != EMPTY; b = (b + 1) & mask()) {
      const Bucket& bucket = buckets_[b];
      if (bucket.hash == h && entries_[bucket.index].first == probe) {
        entries_[bucket.index].second = value;
        return;
      }
    }
    buckets_[b] = Bucket{h, static_cast<std::uint32_t>(entries_.size())};
    entries_.emplace_back(probe.key(), value);
    if (entries_.size() * 4 > buckets_.size() * 3) grow();
  }

  // Keeps the memory: the tables fill up again to about the same size.
  void clear() {
    ++clears_;
    entries_.clear();
    std::fill(buckets_.begin(), buckets_.end(), Bucket{});
  }

 private:
  static constexpr std::uint32_t EMPTY = 0xFFFFFFFF;
  static constexpr std::size_t INITIAL_BUCKETS = 1024;
  struct Bucket {
    std::uint64_t hash = 0;
    std::uint32_t index = EMPTY;
  };

  template <class Probe>
  static std::uint64_t hash_of(const Probe& probe) {
    const std::uint64_t h = Hash{}(probe);
    return h ^ (h >> 32);
  }
  std::size_t mask() const { return buckets_.size() - 1; }

  void grow() {
    std::vector<Bucket> bigger(buckets_.size() * 2);
    const std::size_t bigger_mask = bigger.size() - 1;
    for (const Bucket& bucket : buckets_) {
      if (bucket.index == EMPTY) continue;
      std::size_t b = bucket.hash & bigger_mask;
      while (bigger[b].index != EMPTY) b = (b + 1) & bigger_mask;
      bigger[b] = bucket;
    }
    buckets_ = std::move(bigger);
  }

  std::vector<Bucket> buckets_;
  std::vector<std::pair<Key, Value>> entries_;
  std::uint64_t clears_ = 0;
};

struct ScoredMove {
  Move move;
  int value;
};

// Moves by value from high to low; equal values keep their generation order. Fills `moves`,
// a buffer kept per search level so that no node allocates.
void order_moves(const Position& pos, std::vector<ScoredMove>& moves) {
  moves.clear();
  pos.for_each_move([&](Move m) {
    const ScoredMove scored{m, pos.value(m)};
    moves.push_back(scored);
    // Insertion sort: the lists are short, and moving past only smaller values keeps it stable.
    std::size_t k = moves.size() - 1;
    for (; k > 0 && moves[k - 1].value < scored.value; --k) moves[k] = moves[k - 1];
    moves[k] = scored;
    return true;
  });
}

}  // namespace

struct Searcher::ScoreSlot {
  std::optional<FlatTable<ScoreKey, Entry, ScoreKeyHash>::Slot> slot;
};

struct Searcher::Tables {
  FlatTable<ScoreKey, Entry, ScoreKeyHash> tp_score;
  FlatTable<StoredPosition, Move, PositionProbeHash> tp_move;
  std::unordered_set<Position, PositionHash> history;
  std::vector<std::vector<ScoredMove>> move_buffers;  // one per level of the bound recursion
  std::size_t level = 0;
};

Searcher::Searcher() : tables_(std::make_unique<Tables>()) {}
Searcher::~Searcher() = default;

std::optional<Move> Searcher::best_move(const Position& pos) const {
  const Move* found = tables_->tp_move.find(PositionProbe{pos});
  if (!found || found->empty()) return std::nullopt;
  return *found;
}

std::optional<Move> Searcher::killer(const Position& pos) const { return best_move(pos); }

std::size_t Searcher::move_table_size() const { return tables_->tp_move.size(); }
std::size_t Searcher::score_table_size() const { return tables_->tp_score.size(); }

void Searcher::store_move(const Position& pos, Move m) {
  if (tables_->tp_move.size() > TABLE_SIZE) tables_->tp_move.clear();
  tables_->tp_move.insert_or_assign(PositionProbe{pos}, m);
}

void Searcher::store_score(const ScoreSlot& slot, const Position& pos, int depth, bool root, Entry entry) {
  if (tables_->tp_score.size() > TABLE_SIZE) tables_->tp_score.clear();
  tables_->tp_score.assign(slot.slot, ScoreProbe{pos, depth, root}, entry);
}

int Searcher::bound(const Position& pos, int gamma, int depth, bool root) {
  ++nodes_;
  depth = std::max(depth, 0);
  tables_->tp_score.prefetch(ScoreProbe{pos, depth, root});
  tables_->tp_move.prefetch(PositionProbe{pos});
  if (pos.score() <= -MATE_LOWER) return -MATE_UPPER;
  if (DRAW_TEST && !root && tables_->history.contains(pos)) return 0;

  Entry entry;
  const ScoreSlot slot{tables_->tp_score.find_slot(ScoreProbe{pos, depth, root})};
  if (const Entry* found = tables_->tp_score.at(slot.slot)) entry = *found;
  if (entry.lower >= gamma && (!root || best_move(pos))) return entry.lower;
  if (entry.upper < gamma) return entry.upper;

  int best = -MATE_UPPER;
  // Takes one candidate; true once it reaches gamma, which ends the candidates.
  const auto take = [&](Move m, int score) {
    best = std::max(best, score);
    if (best < gamma) return false;
    store_move(pos, m);
    return true;
  };
  const auto child = [&](Move m) { return -bound(pos.move(m), 1 - gamma, depth - 1, false); };

  bool cut = false;
  if (depth > 0 && !root && has_officer(pos)) cut = take(Move{}, -bound(pos.nullmove(), 1 - gamma, depth - 3, false));
  if (!cut && depth == 0) cut = take(Move{}, pos.score());
  if (!cut) {
    const auto k = killer(pos);
    if (k && (depth > 0 || pos.value(*k) >= QS_LIMIT)) cut = take(*k, child(*k));
  }
  if (!cut) {
    auto& buffers = tables_->move_buffers;
    const std::size_t level = tables_->level++;
    if (buffers.size() <= level) buffers.resize(level + 1);
    order_moves(pos, buffers[level]);
    for (std::size_t k = 0; k < buffers[level].size(); ++k) {
      const ScoredMove m = buffers[level][k];
      // Sorted by value, so once one is too small for the quiescence phase all the rest are.
      if (depth == 0 && m.value < QS_LIMIT) break;
      if (take(m.move, child(m.move))) break;
    }
    --tables_->level;
  }

  // No move that keeps the king: mate when in check, else stalemate.
  if (best < gamma && best < 0 && depth > 0) {
    const bool all_dead = pos.for_each_move([&](Move m) { return is_dead(pos.move(m)); });
    if (all_dead) best = is_dead(pos.nullmove()) ? -MATE_UPPER : 0;
  }

  if (best >= gamma) {
    store_score(slot, pos, depth, root, Entry{best, entry.upper});
  } else {
    store_score(slot, pos, depth, root, Entry{entry.lower, best});
  }
  return best;
}

void Searcher::search(const Position& pos, std::span<const Position> history,
                      const std::function<bool(const SearchResult&)>& take) {
  nodes_ = 0;
  if (DRAW_TEST) {
    tables_->history = {history.begin(), history.end()};
    tables_->tp_score.clear();
  }
  for (int depth = 1; depth < 1000; ++depth) {
    int lower = -MATE_UPPER;
    int upper = MATE_UPPER;
    while (lower < upper - EVAL_ROUGHNESS) {
      const int gamma = floor_div(lower + upper + 1, 2);
      const int score = bound(pos, gamma, depth);
      if (score >= gamma) lower = score;
      if (score < gamma) upper = score;
    }
    bound(pos, lower, depth);
    SearchResult result{depth, best_move(pos), -MATE_UPPER};
    if (const Entry* found = tables_->tp_score.find(ScoreProbe{pos, depth, true})) result.score = found->lower;
    if (!take(result)) return;
  }
}

}  // namespace plok::korvex

// The engine's rules: move generation and its order, making moves, the mirror view, and the
// search's draw, null-move and mate rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "test_deadline.h"

#include "extras/chess/chess_engine.h"

namespace plok::chess_engine {
namespace {

// Ranks 8 to 1 inside the board's frame; the side to move is upper case.
Position position_of(const std::vector<std::string>& ranks, std::array<bool, 2> wc = {false, false},
                     std::array<bool, 2> bc = {false, false}, int ep = 0, int kp = 0) {
  std::string board = "         \n         \n";
  for (const auto& rank : ranks) board += " " + rank + "\n";
  board += "         \n         \n";
  return Position(board, 0, wc, bc, ep, kp);
}

bool king_can_be_taken(const Position& pos) {
  return !pos.for_each_move([&](Move m) { return pos.value(m) < MATE_LOWER; });
}

bool is_diagonal(int d) { return d == N + E || d == N + W || d == S + E || d == S + W; }

// The same answer as king_can_be_taken when no king has just castled, found by looking outward
// from the king instead of generating every move: cheap enough for sanitizer builds.
bool king_attacked(const Position& pos) {
  if (pos.kp() != 0) return king_can_be_taken(pos);
  const auto& board = pos.board();
  const int king = static_cast<int>(std::find(board.begin(), board.end(), 'k') - board.begin());
  for (const int d : KNIGHT_DIRECTIONS)
    if (pos.at(king - d) == 'N') return true;
  for (const int d : ROYAL_DIRECTIONS) {
    for (int j = king - d, steps = 1;; j -= d, ++steps) {
      const char q = pos.at(j);
      if (q == '.') continue;
      if (q == 'Q' || (q == 'K' && steps == 1)) return true;
      if (q == (is_diagonal(d) ? 'B' : 'R')) return true;
      if (q == 'P' && steps == 1 && (d == N + E || d == N + W)) return true;
      break;
    }
  }
  return false;
}

// Move paths of the given length, keeping only moves after which the mover's king is safe.
std::uint64_t legal_paths(const Position& pos, int depth) {
  if (depth == 0) return 1;
  std::uint64_t count = 0;
  pos.for_each_move([&](Move m) {
    const Position next = pos.move(m);
    if (!king_attacked(next)) count += legal_paths(next, depth - 1);
    return true;
  });
  return count;
}

bool generates(const Position& pos, Move m) {
  const auto moves = pos.gen_moves();
  return std::find(moves.begin(), moves.end(), m) != moves.end();
}

TEST(ChessEngine, StartPositionYieldsTwentyMovesPawnsFirstInSquareOrder) {
  const auto moves = Position::initial().gen_moves();
  ASSERT_EQ(moves.size(), 20u);
  const std::vector<Move> first = {{81, 71}, {81, 61}, {82, 72}, {82, 62}};
  EXPECT_EQ(std::vector<Move>(moves.begin(), moves.begin() + 4), first);
  const std::vector<Move> knights = {{92, 73}, {92, 71}, {97, 78}, {97, 76}};
  EXPECT_EQ(std::vector<Move>(moves.end() - 4, moves.end()), knights);
}

TEST(ChessEngine, MovePathCountsFromTheStartMatchThePublishedFigures) {
  const Position start = Position::initial();
  const std::uint64_t expected[] = {20, 400, 8902, 197281};
  for (int depth = 1; depth <= 4; ++depth) EXPECT_EQ(legal_paths(start, depth), expected[depth - 1]) << "depth " << depth;
}

TEST(ChessEngine, LookingOutFromTheKingAgreesWithGeneratingTheMoves) {
  // The king to be taken is the lower-case one on a8.
  const struct {
    std::string rank7, rank1;
    std::string diagonal;  // rank 5
    bool attacked;
  } cases[] = {
      {"..N.....", "........", "........", true},   // knight
      {".P......", "........", "........", true},   // pawn takes diagonally
      {"P.......", "........", "........", false},  // but not straight ahead
      {"........", ".......B", "........", true},   // bishop along the long diagonal
      {"........", ".......B", "...p....", false},  // blocked
      {"........", "R.......", "........", true},   // rook up the file
      {"........", ".......R", "........", false},  // a rook does not move diagonally
      {".K......", "........", "........", true},   // king next to it
      {"........", ".......Q", "........", true},   // queen
  };
  for (const auto& c : cases) {
    const Position pos =
        position_of({"k.......", c.rank7, "........", c.diagonal, "........", "........", "........", c.rank1});
    EXPECT_EQ(king_attacked(pos), c.attacked) << pos.board_text();
    EXPECT_EQ(king_can_be_taken(pos), c.attacked) << pos.board_text();
  }
}

TEST(ChessEngine, SquareNamesAndTheMirroredSquare) {
  EXPECT_EQ(parse("e2"), 85);
  EXPECT_EQ(parse("a1"), A1);
  EXPECT_EQ(parse("h8"), H8);
  EXPECT_EQ(render(85), "e2");
  EXPECT_EQ(render(119 - 85), "d7");
  EXPECT_EQ(render(A8), "a8");
  for (int square = 21; square <= 98; ++square) {
    if (square % 10 == 0 || square % 10 == 9) continue;
    EXPECT_EQ(parse(render(square)), square);
  }
  // Off-board names still give an index, which no move reaches.
  EXPECT_EQ(parse("a9"), 11);
  EXPECT_EQ(parse("e"), std::nullopt);
  EXPECT_EQ(parse("ex"), std::nullopt);
  EXPECT_EQ(parse("e2x"), std::nullopt);
}

TEST(ChessEngine, FloorDivisionRoundsDown) {
  EXPECT_EQ(floor_div(-3, 2), -2);
  EXPECT_EQ(floor_div(3, 2), 1);
  EXPECT_EQ(floor_div(-4, 2), -2);
  EXPECT_EQ(floor_div(-1, 10), -1);
}

TEST(ChessEngine, RotationMirrorsTheBoardSwapsTheSidesAndTurnsBack) {
  const Position pos = position_of({"r...k...", "........", "........", "...pP...", "........", "........",
                                    "........", "....K..R"},
                                   {true, false}, {false, true}, 44, 0);
  const Position turned = pos.rotate();
  for (int i = 0; i < BOARD_SIZE; ++i) {
    const char c = pos.at(i);
    const char t = turned.at(119 - i);
    if (is_upper(c)) EXPECT_EQ(t, c - 'A' + 'a');
    else if (is_lower(c)) EXPECT_EQ(t, c - 'a' + 'A');
    else EXPECT_EQ(t, c);
  }
  EXPECT_EQ(turned.score(), -pos.score());
  EXPECT_EQ(turned.wc(), pos.bc());
  EXPECT_EQ(turned.bc(), pos.wc());
  EXPECT_EQ(turned.ep(), 119 - 44);
  EXPECT_EQ(turned.kp(), 0);
  EXPECT_EQ(turned.rotate(), pos);
  EXPECT_EQ(turned.rotate().hash(), pos.hash());
  EXPECT_EQ(pos.nullmove().ep(), 0);
  EXPECT_EQ(pos.nullmove().kp(), 0);
}

TEST(ChessEngine, BoardsFromOutsideKeepTheFrameAndOnlyPieceLetters) {
  std::string board = Position::initial().board_text();
  board[85] = 'x';
  board[0] = 'K';
  board.resize(100);
  const Position pos(board, 0, {true, true}, {true, true}, 0, 500);
  EXPECT_EQ(pos.at(85), '.');
  EXPECT_EQ(pos.at(0), ' ');
  EXPECT_EQ(pos.at(109), '\n');
  EXPECT_EQ(pos.kp(), 0);
  // Without the e-pawn: 18 of the start moves, and the e2 square and the diagonals it opens.
  EXPECT_EQ(pos.gen_moves().size(), 29u);
}

TEST(ChessEngine, PositionsReachedTwoWaysAreEqualAndHashEqually) {
  const Position start = Position::initial();
  // Both knights out and back: the same board, score and rights as the start.
  const Position back = start.move({97, 76}).move({97, 76}).move({76, 97}).move({76, 97});
  EXPECT_EQ(back, start);
  EXPECT_EQ(back.hash(), start.hash());
  EXPECT_EQ(back.board_text(), start.board_text());
  // Same board, different rights: not equal.
  const Position moved_rook = start.move({97, 76}).move({97, 76}).move({98, 97}).move({98, 97});
  const Position rook_back = moved_rook.move({97, 98}).move({97, 98}).move({76, 97}).move({76, 97});
  EXPECT_EQ(rook_back.board_text(), start.board_text());
  EXPECT_NE(rook_back, start);
  EXPECT_NE(rook_back.wc(), start.wc());
}

TEST(ChessEngine, CastlingMovesTheRookAndLetsTheCrossedSquaresBeTaken) {
  // A black pawn on f2 watches e1 and g1.
  const Position pos = position_of({"....k...", "........", "........", "........", "........", "........",
                                    ".....p..", "R...K..R"},
                                   {true, true});
  EXPECT_TRUE(generates(pos, {95, 97}));
  EXPECT_TRUE(generates(pos, {95, 93}));
  const Position after = pos.move({95, 97});
  const Position back = after.rotate();
  EXPECT_EQ(back.at(96), 'R');
  EXPECT_EQ(back.at(97), 'K');
  EXPECT_EQ(back.at(98), '.');
  EXPECT_EQ(back.at(95), '.');
  EXPECT_EQ(back.wc(), (std::array<bool, 2>{false, false}));
  EXPECT_EQ(after.kp(), 23);
  // The f2 pawn is on 33 in the opponent's view; stepping onto the empty e1 (24) takes the king.
  ASSERT_TRUE(generates(after, {33, 24}));
  EXPECT_GE(after.value({33, 24}), MATE_LOWER);
  EXPECT_GE(after.value({33, 22}), MATE_LOWER);
  EXPECT_LE(after.move({33, 24}).score(), -MATE_LOWER);
  // Without the crossed square the same empty diagonal is no move.
  EXPECT_FALSE(generates(after.nullmove().nullmove(), {33, 24}));
}

TEST(ChessEngine, CastlingNeedsTheRightsAndEmptySquares) {
  const std::vector<std::string> ranks = {"....k...", "........", "........", "........",
                                          "........", "........", "........", "R..QK.NR"};
  const Position pos = position_of(ranks, {true, true});
  EXPECT_FALSE(generates(pos, {95, 97}));
  EXPECT_FALSE(generates(pos, {95, 93}));
  const Position open = position_of({"....k...", "........", "........", "........", "........", "........",
                                     "........", "R...K..R"},
                                    {false, true});
  EXPECT_FALSE(generates(open, {95, 93}));
  EXPECT_TRUE(generates(open, {95, 97}));
  // Moving a rook or the king gives up the rights; taking a rook in its corner too.
  EXPECT_EQ(open.move({98, 88}).bc(), (std::array<bool, 2>{false, false}));
  EXPECT_EQ(open.move({95, 85}).bc(), (std::array<bool, 2>{false, false}));
  const Position rook_takes = position_of({"r...k..r", "........", "........", "........", "........", "........",
                                           "........", "R...K..R"},
                                          {true, true}, {true, true});
  EXPECT_EQ(rook_takes.move({98, 28}).wc(), (std::array<bool, 2>{false, true}));
  EXPECT_EQ(rook_takes.move({91, 21}).wc(), (std::array<bool, 2>{true, false}));
}

TEST(ChessEngine, PawnsPromoteToQueensAndTakeEnPassant) {
  const Position promote = position_of({"....k...", "P.......", "........", "........", "........", "........",
                                        "........", "....K..."});
  const Position queened = promote.move({31, 21});
  EXPECT_EQ(queened.at(119 - 21), 'q');
  EXPECT_EQ(promote.value({31, 21}), (100 + 0) - (100 + 78) + (929 + 6) - (100 + 0));
  // Black's d7-d5 skips d6; the e5 pawn takes on d6 and removes d5.
  const Position before = position_of({"....k...", "...p....", "........", "....P...", "........", "........",
                                       "........", "....K..."})
                              .rotate();
  const Position after_double = before.move({119 - 34, 119 - 54});
  EXPECT_EQ(after_double.ep(), 44);
  ASSERT_TRUE(generates(after_double, {55, 44}));
  const Position taken = after_double.move({55, 44}).rotate();
  EXPECT_EQ(taken.at(44), 'P');
  EXPECT_EQ(taken.at(54), '.');
  EXPECT_EQ(taken.score() - after_double.score(), after_double.value({55, 44}));
}

TEST(ChessEngine, ScoreFollowsTheMovesValues) {
  Position pos = Position::initial();
  int score = 0;
  for (const Move m : {Move{85, 65}, Move{85, 65}, Move{97, 76}, Move{92, 73}}) {
    score = -(score + pos.value(m));
    pos = pos.move(m);
    EXPECT_EQ(pos.score(), score);
  }
  EXPECT_EQ(Position::initial().value({85, 65}), (100 + 6) - (100 - 36));
}

TEST(ChessEngine, KingAndPawnsGetNoNullMove) {
  // A low threshold: the first candidate already reaches it. With an officer that candidate is the
  // null move, which stores the empty move; with king and pawns only it is a real move.
  const std::vector<std::string> ranks = {"....k...", "pppp....", "........", "........",
                                          "........", "........", "PPPP....", "....K..."};
  const Position pawns = position_of(ranks);
  Searcher searcher;
  searcher.bound(pawns, -MATE_LOWER, 2, false);
  EXPECT_TRUE(searcher.best_move(pawns).has_value());

  auto with_knight = ranks;
  with_knight[7] = "....K.N.";
  const Position knight = position_of(with_knight);
  Searcher other;
  other.bound(knight, -MATE_LOWER, 2, false);
  EXPECT_FALSE(other.best_move(knight).has_value());
}

TEST(ChessEngine, RepetitionBelowTheRootCountsAsADraw) {
  // White is a queen up: worth much more than 0 unless the position is a repetition.
  const Position ahead = position_of({"....k...", "........", "........", "........", "........", "........",
                                      "........", "...QK..."});
  const Position rich = Position(ahead.board_text(), 900, {false, false}, {false, false}, 0, 0);
  Searcher searcher;
  searcher.search(Position::initial(), std::vector<Position>{rich}, [](const SearchResult&) { return false; });
  EXPECT_EQ(searcher.bound(rich, 1, 2, false), 0);
  EXPECT_EQ(searcher.bound(rich, -1, 2, false), 0);
  EXPECT_GE(searcher.bound(rich, 1, 2, true), 1);
}

TEST(ChessEngine, MateInOneIsFoundAtDepthTwo) {
  const Position pos = position_of({"......k.", ".....ppp", "........", "........", "........", "........",
                                    ".....PPP", "R.....K."});
  Searcher searcher;
  std::vector<SearchResult> results;
  searcher.search(pos, std::vector<Position>{pos}, [&](const SearchResult& result) {
    results.push_back(result);
    return result.depth < 2;
  });
  ASSERT_EQ(results.size(), 2u);
  ASSERT_TRUE(results[1].move.has_value());
  EXPECT_EQ(*results[1].move, (Move{A1, A8}));
  EXPECT_GE(results[1].score, MATE_LOWER);
}

TEST(ChessEngine, StalemateScoresZeroAndMateLoses) {
  // Black to move (upper case here) with the king on a8: stalemated by a queen on b6.
  const Position stalemate = position_of({"K.......", "........", ".q......", "........", "........", "........",
                                          "........", ".......k"});
  Searcher searcher;
  EXPECT_EQ(searcher.bound(stalemate, 1, 1), 0);
  const Position mate = position_of({"K.......", ".q......", "..k.....", "........", "........", "........",
                                     "........", "........"});
  EXPECT_EQ(searcher.bound(mate, 1, 1), -MATE_UPPER);
  EXPECT_TRUE(is_stalemate(stalemate));
  EXPECT_FALSE(is_stalemate(mate));
  EXPECT_FALSE(is_stalemate(Position::initial()));
  EXPECT_FALSE(is_stalemate(stalemate.rotate()));  // the other side, free to move
}

// A position and its twin, the same board seen by the other side to move, are different
// positions: they share neither table entries nor repetitions.
TEST(ChessEngine, TablesTellTheSideToMoveApart) {
  const Position ahead = position_of({"....k...", "........", "........", "........", "........", "........",
                                      "........", "...QK..."});
  const Position rich(ahead.board_text(), 900, {false, false}, {false, false}, 0, 0);
  const Position twin(ahead.board_text(), 900, {false, false}, {false, false}, 0, 0, true);
  EXPECT_NE(rich, twin);
  EXPECT_NE(rich.hash(), twin.hash());
  EXPECT_EQ(rich.rotate().rotate(), rich);
  EXPECT_EQ(rich.rotate().second_to_move(), !rich.second_to_move());

  Searcher searcher;
  searcher.search(Position::initial(), std::vector<Position>{twin}, [](const SearchResult&) { return false; });
  EXPECT_GE(searcher.bound(rich, 1, 2, false), 1);  // not a repetition of its twin
  EXPECT_EQ(searcher.bound(twin, 1, 2, false), 0);  // the twin itself is one

  Searcher fresh;
  EXPECT_GE(fresh.bound(rich, 1, 2), 1);  // at the root a real move is stored
  EXPECT_TRUE(fresh.best_move(rich).has_value());
  EXPECT_FALSE(fresh.best_move(twin).has_value());
}

struct DecidedCase {
  const char* name;
  std::vector<std::string> ranks;
  int last_depth;
  bool won;
};

// Once a depth finds a king lost by force the search ends there instead of deepening to 999.
TEST(ChessEngine, SearchStopsDeepeningAtAMate) {
  const DecidedCase cases[] = {
      {"mate in one", {"......k.", ".....ppp", "........", "........", "........", "........", ".....PPP", "R.....K."}, 2, true},
      {"mate in two", {".......k", "........", "........", "........", "........", "........", "........", "RR..K..."}, 4, true},
      {"mated", {"K.......", ".q......", "..k.....", "........", "........", "........", "........", "........"}, 1, false},
  };
  for (const auto& c : cases) {
    const Position pos = position_of(c.ranks);
    Searcher searcher;
    std::vector<SearchResult> results;
    const SearchEnd end = searcher.search(pos, std::vector<Position>{pos}, [&](const SearchResult& result) {
      results.push_back(result);
      return true;
    });
    EXPECT_EQ(end, SearchEnd::Mate) << c.name;
    ASSERT_FALSE(results.empty()) << c.name;
    EXPECT_EQ(results.back().depth, c.last_depth) << c.name;
    ASSERT_TRUE(results.back().move.has_value()) << c.name;
    EXPECT_EQ(results.back().score >= MATE_LOWER, c.won) << c.name;
  }
  // The back-rank mate itself.
  Searcher searcher;
  std::optional<Move> answer;
  const Position back_rank = position_of(cases[0].ranks);
  searcher.search(back_rank, std::vector<Position>{back_rank}, [&](const SearchResult& result) {
    answer = result.move;
    return true;
  });
  EXPECT_EQ(answer, (Move{A1, A8}));
}

// A stop request gives up the depth being searched: no deeper result comes, and the search ends
// long before that depth would.
TEST(ChessEngine, StopRequestUnwindsADeepSearch) {
  constexpr int STOP_AFTER_DEPTH = 8;  // the next depth takes a long while from the start
  std::atomic<bool> stop{false};
  std::atomic<int> deepest{0};
  std::promise<void> reached;
  Searcher searcher;
  auto done = std::async(std::launch::async, [&] {
    return searcher.search(
        Position::initial(), std::vector<Position>{Position::initial()},
        [&](const SearchResult& result) {
          deepest = result.depth;
          if (result.depth == STOP_AFTER_DEPTH) reached.set_value();
          return true;
        },
        SearchLimits{&stop, std::nullopt});
  });
  reached.get_future().wait();
  stop = true;
  ASSERT_EQ(done.wait_for(test_support::DEADLINE), std::future_status::ready);
  EXPECT_EQ(done.get(), SearchEnd::Stopped);
  EXPECT_EQ(deepest, STOP_AFTER_DEPTH);
  // The searcher answers as before afterwards: its limits went with the search.
  EXPECT_GE(searcher.bound(Position::initial(), -MATE_LOWER, 1), -MATE_LOWER);
}

// Past the deadline the depth begun is given up; the first depth is always finished.
TEST(ChessEngine, DeadlineKeepsTheFirstDepthAndEndsTheSearch) {
  Searcher searcher;
  std::vector<int> depths;
  const SearchEnd end = searcher.search(
      Position::initial(), std::vector<Position>{Position::initial()},
      [&](const SearchResult& result) {
        depths.push_back(result.depth);
        return true;
      },
      SearchLimits{nullptr, std::chrono::steady_clock::now()});
  EXPECT_EQ(end, SearchEnd::OutOfTime);
  EXPECT_EQ(depths, std::vector<int>{1});
}

// The first depth's answers of a whole game, played twice from fresh searchers.
std::vector<Move> quick_game(int plies) {
  Searcher searcher;
  std::vector<Position> hist = {Position::initial()};
  std::vector<Move> moves;
  for (int ply = 0; ply < plies; ++ply) {
    std::optional<Move> answer;
    searcher.search(hist.back(), hist, [&](const SearchResult& result) {
      answer = result.move;
      return false;
    });
    if (!answer) break;
    moves.push_back(*answer);
    hist.push_back(hist.back().move(*answer));
  }
  return moves;
}

TEST(ChessEngine, FirstDepthAnswersAreTheSameEveryGame) {
  const auto first = quick_game(12);
  ASSERT_EQ(first.size(), 12u);
  EXPECT_EQ(quick_game(12), first);
}

}  // namespace
}  // namespace plok::chess_engine

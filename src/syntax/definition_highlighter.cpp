#include "syntax/definition_highlighter.h"

#include <algorithm>
#include <cassert>

#include "base/utf8.h"
#include "syntax/frame.h"

namespace syntax {
namespace {

constexpr std::size_t NPOS = MatchGroups::NPOS;
constexpr std::size_t MAX_DEPTH = 200;
// Steps that leave the position unchanged; past this the line is finished as it stands.
constexpr int MAX_STILL_STEPS = 256;
// A piece runs this far past where it was asked to stop: a step may paint a little before the
// position it starts at (a group inside a lookbehind).
constexpr std::size_t PIECE_OVERRUN = 64;

// The part of a cached search that every step looks at, kept small and contiguous.
struct SearchHead {
  std::uint64_t generation = 0;
  std::size_t from = 0;
  std::size_t start = NPOS;  // NPOS: no match at or after `from`
};

struct Open {
  std::shared_ptr<const Frame> frame;
  std::size_t opened_at = NPOS;  // start of its start match, when opened on this line
};

enum class Kind { AncestorEnd, Child, OwnEnd };

struct Candidate {
  Kind kind = Kind::Child;
  std::size_t start = NPOS;
  std::size_t level = 0;  // the stack level whose end matched
  std::size_t child = 0;  // the child's index
  const Regex* regex = nullptr;
};

struct LineWord {
  std::size_t start = 0;
  std::size_t end = 0;
  std::uint64_t hash = 0;  // WordPattern::hash of the word
};

// Per-thread scratch, reused from line to line.
struct Scratch {
  std::vector<SearchHead> heads;     // by regex id
  std::vector<MatchGroups> matches;  // by regex id, valid where the head has a start
  std::uint64_t generation = 0;
  std::uint64_t words_generation = 0;  // the generation `words` was made for
  std::vector<LineWord> words;  // the line's maximal runs of word units
  std::vector<TokenType> paint;
  std::u32string clean_line;
  std::vector<Open> stack;
};

Scratch& scratch() {
  thread_local Scratch s;
  return s;
}

class LineRun {
 public:
  // Starts at `from` with `state` holding what is open there (the line's state at 0).
  LineRun(std::u32string_view line, LineState& state, Scratch& s, std::size_t from = 0)
      : line_(line), state_(state), s_(s),
        first_line_(state.at_first_line()), start_(from), pos_(from) {
    ++s_.generation;
    s_.paint.resize(line.size());
    // The frames from the root up, filled from the top down.
    std::size_t count = 0;
    for (const Frame* f = LineStateAccess::top(state).get(); f; f = f->parent.get()) ++count;
    s_.stack.resize(count);
    for (auto f = LineStateAccess::top(state); f; f = f->parent) s_.stack[--count] = Open{f, NPOS};
  }

  std::vector<Token> run() {
    prepare(line_.size());
    scan();
    close_at_line_end();
    LineStateAccess::set(state_, s_.stack.back().frame, false);
    return tokens(0, line_.size());
  }

  LinePiece run_piece(std::size_t to, std::size_t every) {
    LinePiece piece;
    stop_at_ = std::min(to, line_.size()) + PIECE_OVERRUN;
    every_ = std::max<std::size_t>(every, 1);
    next_point_ = pos_ + every_;
    points_ = &piece.points;
    // No match starting past `stop_at_` is looked for, so only what lies before it counts.
    prepare(std::max(start_, std::min(stop_at_ + 1, line_.size())));
    scan();
    if (stopped_) {
      piece.end = pos_;
    } else {
      close_at_line_end();
      LineStateAccess::set(state_, s_.stack.back().frame, false);
      piece.line_end_state = state_;
      piece.end = line_.size();
    }
    piece.tokens = tokens(start_, piece.end);
    return piece;
  }

 private:
  // Makes room for every regex compiled so far, so no search below moves the cache entries.
  void reserve_searches() {
    if (s_.heads.size() < regex_id_limit()) {
      s_.heads.resize(regex_id_limit() + 64);
      s_.matches.resize(s_.heads.size());
    }
  }

  // Where the regex next matches at or after `from`; NPOS when it does not.
  std::size_t next_start(const Regex& regex, std::size_t from) {
    const std::uint32_t id = regex.id();
    if (id < s_.heads.size()) {
      const SearchHead& head = s_.heads[id];
      // A cached result stays right while no match could start between `head.from` and `from`.
      if (head.generation == s_.generation && head.from <= from && (head.start == NPOS || head.start >= from))
        return head.start;
    }
    return refresh(regex, from);
  }

  [[gnu::noinline]] std::size_t refresh(const Regex& regex, std::size_t from) {
    const std::uint32_t id = regex.id();
    if (id >= s_.heads.size()) reserve_searches();
    SearchHead& head = s_.heads[id];
    head.generation = s_.generation;
    head.from = from;
    // A piece needs no match that starts where it stops.
    if (!regex.may_match(units_, line_.size(), from) ||
        (whole_line_units_ && regex.required_unit() >= 0 && !units_.test(static_cast<std::size_t>(regex.required_unit()))))
      head.start = NPOS;
    else if (regex.is_word_list() && ascii_only_)
      head.start = next_listed_word(regex, from, s_.matches[id]);
    else
      head.start = regex.search(line_, from, s_.matches[id], stop_at_) ? s_.matches[id].start() : NPOS;
    return head.start;
  }

  // A word list's next match: the first whole word at or after `from` that it lists. The line's
  // words are found once and shared by every word list searched on it.
  std::size_t next_listed_word(const Regex& regex, std::size_t from, MatchGroups& match) {
    if (s_.words_generation != s_.generation) find_words();
    auto word = std::lower_bound(s_.words.begin(), s_.words.end(), from,
                                 [](const LineWord& w, std::size_t p) { return w.start < p; });
    const WordPattern& pattern = *regex.word_pattern();
    for (; word != s_.words.end() && word->start <= stop_at_; ++word) {
      const std::size_t length = word->end - word->start;
      if (!pattern.may_match(line_[word->start], line_[word->end - 1], length)) continue;
      if (pattern.match(line_.substr(word->start, length), word->hash, word->start, &match.offsets))
        return word->start;
    }
    return NPOS;
  }

  void find_words() {
    s_.words_generation = s_.generation;
    s_.words.clear();
    for (std::size_t i = 0; i < line_.size();) {
      if (!ascii_word_unit(line_[i])) {
        ++i;
        continue;
      }
      const std::size_t start = i;
      while (i < line_.size() && ascii_word_unit(line_[i])) ++i;
      s_.words.push_back(LineWord{start, i, WordPattern::hash(line_.substr(start, i - start))});
    }
  }

  const MatchGroups* search(const Regex& regex, std::size_t from) {
    return next_start(regex, from) == NPOS ? nullptr : &s_.matches[regex.id()];
  }

  const Frame& top() const { return *s_.stack.back().frame; }

  // A child of an open context instance. Holding the frame keeps its address from being reused
  // by a later frame while the entry lives.
  using ChildAt = std::pair<std::shared_ptr<const Frame>, std::size_t>;

  bool listed(const std::vector<ChildAt>& list, std::size_t child) const {
    const Frame* f = s_.stack.back().frame.get();
    return std::any_of(list.begin(), list.end(),
                       [&](const ChildAt& c) { return c.first.get() == f && c.second == child; });
  }

  static bool better(const Candidate& a, const Candidate& b) {
    if (b.start == NPOS) return true;
    return a.start < b.start;  // at equal starts the earlier-considered candidate stays
  }

  Candidate pick() {
    top().context->children();  // builds the child slots and may compile regexes
    reserve_searches();
    Candidate best;
    // Ends of ancestors that the current context does not extend, outermost first.
    std::size_t level = s_.stack.size() - 1;
    while (level > 0 && !s_.stack[level].frame->context->def().extend_parent) --level;
    for (std::size_t l = level; l + 1 < s_.stack.size(); ++l) {
      if (l == 0) continue;
      const Frame& f = *s_.stack[l].frame;
      if (!f.end) continue;
      if (const MatchGroups* m = search(*f.end, pos_); m && better({Kind::AncestorEnd, m->start()}, best))
        best = Candidate{Kind::AncestorEnd, m->start(), l, 0, f.end.get()};
    }
    if (best.start == pos_) return best;
    const Frame& current = top();
    const std::size_t own_end = current.end && s_.stack.size() > 1 ? next_start(*current.end, pos_) : NPOS;
    const std::vector<ChildSlot>& slots = current.context->child_slots();
    pick_each(current, slots, own_end, best);
    if (own_end < best.start) best = Candidate{Kind::OwnEnd, own_end, s_.stack.size() - 1, 0, current.end.get()};
    return best;
  }

  void pick_each(const Frame& current, const std::vector<ChildSlot>& slots, std::size_t own_end, Candidate& best) {
    const bool nothing_held = bars_.empty() && skips_.empty();
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const ChildSlot& slot = slots[i];
      std::size_t start = NPOS;
      if (nothing_held && slot.plain()) {
        start = next_start(*slot.opener, pos_);
        if (start >= best.start) continue;
      } else {
        const Regex* regex = slot.opener;
        if (!regex) continue;
        if (slot.once_only && std::binary_search(current.once_used.begin(), current.once_used.end(), i)) continue;
        if (slot.first_line_only && !first_line_) continue;
        if (!bars_.empty() && listed(bars_, i)) continue;
        const std::size_t from = skips_.empty() || !listed(skips_, i) ? pos_ : pos_ + 1;
        if (from > line_.size()) continue;
        start = next_start(*regex, from);
        if (start == NPOS || start >= best.start) continue;
        if (!slot.extend_parent && own_end == start) continue;
      }
      best = Candidate{Kind::Child, start, 0, i, slot.opener};
      if (start == pos_) break;  // later children lose the tie
    }
  }

  void paint(std::size_t from, std::size_t to, TokenType type) {
    to = std::min(to, line_.size());
    if (from < to)
      std::fill(s_.paint.begin() + static_cast<std::ptrdiff_t>(from),
                s_.paint.begin() + static_cast<std::ptrdiff_t>(to), type);
  }

  void paint_subs(const Context& context, SubPatternWhere where, const Regex& regex, const MatchGroups& m,
                  std::size_t limit) {
    for (const SubPattern& sub : context.sub_patterns()) {
      if (sub.where != where || !sub.type) continue;
      const int number = sub.number >= 0 ? sub.number : regex.group_number(sub.name, m);
      if (number < 0 || !m.has_group(static_cast<std::size_t>(number))) continue;
      const auto g = static_cast<std::size_t>(number);
      paint(m.offsets[2 * g], std::min(m.offsets[2 * g + 1], limit), *sub.type);
    }
  }

  // Pops everything above `level` and the frame at `level` itself, then cascades end-parent.
  void close_from(std::size_t level, std::size_t at) {
    level = std::max<std::size_t>(level, 1);
    for (;;) {
      const bool cascade = s_.stack[level].frame->context->def().end_parent;
      while (s_.stack.size() > level) {
        const Open& open = s_.stack.back();
        if (at != NPOS && open.opened_at == at)
          bars_.emplace_back(s_.stack[s_.stack.size() - 2].frame, open.frame->child_index);
        s_.stack.pop_back();
      }
      if (!cascade || level <= 1) return;
      --level;
    }
  }

  void apply_end(const Candidate& c, const MatchGroups& m) {
    const Frame& closing = *s_.stack[c.level].frame;
    const TokenType outer = s_.stack[c.level - 1].frame->paint;
    const Context& context = *closing.context;
    paint(m.start(), m.end(), context.def().style_inside ? outer : closing.paint);
    paint_subs(context, SubPatternWhere::End, *c.regex, m, m.end());
    const std::size_t end = m.end();
    close_from(c.level, end);
    pos_ = end;
  }

  void apply_child(const Candidate& c, const MatchGroups& match) {
    const Frame& current = top();
    const Child& child = current.context->children()[c.child];
    const Context& context = *child.context;
    const ContextDef& def = context.def();
    child_match_ = match;  // the cache entry may be overwritten below
    const MatchGroups& m = child_match_;
    pos_ = m.start();
    if (!context.is_container()) {
      if (m.start() == m.end() && !def.end_parent) {
        skips_.emplace_back(s_.stack.back().frame, c.child);
        return;
      }
      std::size_t limit = m.end();
      const std::shared_ptr<const Regex> current_end = current.end;  // mark_once may replace `current`
      const MatchGroups* cut = nullptr;
      if (!def.extend_parent && current_end && s_.stack.size() > 1) {
        cut = search(*current_end, m.start());
        if (cut && cut->start() < m.end())
          limit = cut->start();
        else
          cut = nullptr;
      }
      paint(m.start(), limit, child.type.value_or(current.paint));
      paint_subs(context, SubPatternWhere::Match, *c.regex, m, limit);
      mark_once(def, c.child);
      pos_ = limit;
      if (cut) {
        end_match_ = *cut;
        const MatchGroups& end_match = end_match_;
        apply_end(Candidate{Kind::OwnEnd, end_match.start(), s_.stack.size() - 1, 0, current_end.get()},
                  end_match);
      } else if (def.end_parent && s_.stack.size() > 1) {
        close_from(s_.stack.size() - 1, pos_);
      }
      return;
    }
    if (s_.stack.size() >= MAX_DEPTH) {
      skips_.emplace_back(s_.stack.back().frame, c.child);
      return;
    }
    mark_once(def, c.child);
    auto frame = std::make_shared<Frame>();
    frame->parent = s_.stack.back().frame;
    frame->context = &context;
    frame->type = child.type;
    frame->paint = child.type.value_or(frame->parent->paint);
    frame->end = context.end_for(line_, m);
    frame->child_index = static_cast<std::uint32_t>(c.child);
    frame->depth = frame->parent->depth + 1;
    paint(m.start(), m.end(), def.style_inside ? frame->parent->paint : frame->paint);
    paint_subs(context, SubPatternWhere::Start, *c.regex, m, m.end());
    s_.stack.push_back(Open{std::move(frame), m.start()});
    pos_ = m.end();
  }

  void mark_once(const ContextDef& def, std::size_t child) {
    if (!def.once_only) return;
    std::shared_ptr<const Frame>& top = s_.stack.back().frame;
    // Frames are shared with saved states and children; one only this run holds (every frame is
    // made non-const) is changed in place rather than copied at every step.
    Frame& frame = top.use_count() == 1 ? const_cast<Frame&>(*top) : *copy_top();
    frame.once_used.insert(std::lower_bound(frame.once_used.begin(), frame.once_used.end(), child),
                           static_cast<std::uint32_t>(child));
  }

  Frame* copy_top() {
    auto copy = std::make_shared<Frame>(*s_.stack.back().frame);
    Frame* frame = copy.get();
    s_.stack.back().frame = std::move(copy);
    return frame;
  }

  // Readies the characters from the start up to `end` for painting and searching.
  void prepare(std::size_t end) {
    std::fill(s_.paint.begin() + static_cast<std::ptrdiff_t>(start_), s_.paint.begin() + static_cast<std::ptrdiff_t>(end),
              TokenType::Text);
    units_ = units_of(line_.substr(start_, end - start_));
    // Word lists are matched without the regex engine only where no word rule of Unicode applies.
    whole_line_units_ = start_ == 0 && end == line_.size();
    ascii_only_ = whole_line_units_ && (units_ >> 128).none();
  }

  // At a fresh position nothing of the steps before it is pending, so the open contexts alone
  // say how to go on; not where a context opened with an empty match, which `bars_` remembers.
  void at_fresh_position() {
    if (pos_ >= stop_at_) {
      stopped_ = true;
      return;
    }
    if (!points_ || pos_ < next_point_ || pos_ >= line_.size()) return;
    if (std::any_of(s_.stack.begin(), s_.stack.end(), [&](const Open& o) { return o.opened_at == pos_; })) return;
    LinePoint point{pos_, {}};
    LineStateAccess::set(point.state, s_.stack.back().frame, first_line_);
    points_->push_back(std::move(point));
    next_point_ = pos_ + every_;
  }

  // Nothing starts before `next`: the positions up to it go on alike, so points may lie there
  // (unless a child is barred here, which a search from further on would not know), and a piece
  // that ends before it stops without searching further. True when stopped.
  bool skip_to(std::size_t next) {
    if (bars_.empty()) {
      for (std::size_t p = std::max(next_point_, pos_ + 1); p < next && p < stop_at_; p = next_point_) {
        LinePoint point{p, {}};
        LineStateAccess::set(point.state, s_.stack.back().frame, first_line_);
        points_->push_back(std::move(point));
        next_point_ = p + every_;
      }
    }
    if (next <= stop_at_ || stop_at_ >= line_.size()) return false;
    paint(pos_, stop_at_, top().paint);
    pos_ = stop_at_;
    stopped_ = true;
    return true;
  }

  void scan() {
    std::size_t still_at = NPOS;
    int still_steps = 0;
    for (;;) {
      if (pos_ != still_at) {
        still_at = pos_;
        still_steps = 0;
        bars_.clear();
        skips_.clear();
        at_fresh_position();
        if (stopped_) return;
      } else if (++still_steps > MAX_STILL_STEPS) {
        break;
      }
      const Candidate best = pick();
      if (points_ && skip_to(best.start == NPOS ? line_.size() : best.start)) return;
      if (best.start == NPOS) break;
      paint(pos_, best.start, top().paint);
      const MatchGroups* m = search(*best.regex, best.start);
      if (best.kind == Kind::Child) {
        apply_child(best, *m);
      } else {
        end_match_ = *m;
        apply_end(best, end_match_);
      }
    }
    paint(pos_, line_.size(), top().paint);
  }

  // A context that ends at line end closes, unless an open child that extends it shields it.
  void close_at_line_end() {
    for (;;) {
      std::size_t outermost = 0;
      for (std::size_t level = s_.stack.size() - 1; level > 0; --level) {
        const ContextDef& def = s_.stack[level].frame->context->def();
        if (def.end_at_line_end) outermost = level;
        if (def.extend_parent) break;
      }
      if (outermost == 0) return;
      close_from(outermost, NPOS);
    }
  }

  std::vector<Token> tokens(std::size_t from, std::size_t to) const {
    std::vector<Token> out;
    for (std::size_t i = from; i < to;) {
      std::size_t j = i + 1;
      while (j < to && s_.paint[j] == s_.paint[i]) ++j;
      out.push_back(Token{s_.paint[i], j - i});
      i = j;
    }
    return out;
  }

  std::u32string_view line_;
  UnitSet units_;
  bool whole_line_units_ = false;  // units_ covers the whole line, lookbehinds included
  bool ascii_only_ = false;
  LineState& state_;
  Scratch& s_;
  bool first_line_;
  std::size_t start_ = 0;
  std::size_t pos_ = 0;
  // Pieces only: where to stop, and where to report resumable points.
  std::size_t stop_at_ = NPOS;
  bool stopped_ = false;
  std::size_t every_ = 0;
  std::size_t next_point_ = NPOS;
  std::vector<LinePoint>* points_ = nullptr;
  std::vector<ChildAt> bars_;   // children that opened and closed here without consuming
  std::vector<ChildAt> skips_;  // children whose zero-length match here is retried further on
  MatchGroups child_match_;     // copies that outlive cache updates
  MatchGroups end_match_;
};

}  // namespace

LineState initial_definition_state(const ContextGraph& graph) {
  auto root = std::make_shared<Frame>();
  root->context = &graph.main();
  root->type = graph.main().type();
  root->paint = root->type.value_or(TokenType::Text);
  LineState state;
  LineStateAccess::set(state, std::move(root), true);
  return state;
}

namespace {

// A state from no language or from another one starts over.
void check_state(const ContextGraph& graph, LineState& state) {
  const Frame* root = LineStateAccess::top(state).get();
  while (root && root->parent) root = root->parent.get();
  if (!root || root->context != &graph.main()) state = initial_definition_state(graph);
}

std::u32string_view scalar_values(std::u32string_view line, Scratch& s) {
  if (base::utf8::all_scalar_values(line)) return line;
  s.clean_line = base::utf8::sanitized(line);
  return s.clean_line;
}

}  // namespace

std::vector<Token> highlight_definition_line(const ContextGraph& graph, std::u32string_view line, LineState& state) {
  check_state(graph, state);
  Scratch& s = scratch();
  return LineRun(scalar_values(line, s), state, s).run();
}

LinePiece highlight_definition_piece(const ContextGraph& graph, std::u32string_view line, const LinePoint& start,
                                     std::size_t to, std::size_t every) {
  LineState state = start.state;
  check_state(graph, state);
  assert(base::utf8::all_scalar_values(line));
  Scratch& s = scratch();
  return LineRun(line, state, s, std::min(start.position, line.size())).run_piece(to, every);
}

}  // namespace syntax

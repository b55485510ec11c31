/*
 * Converts a grid to and from a byte code for a small stack machine. The writer emits codes that
 * build a list of rows, each a list of cell objects with a colour and a character, and replaces
 * repeated texts and the class by references to numbered memo entries. The reader runs such codes
 * against a stack, marks and tables, under limits taken from the largest allowed board, and makes
 * the Grid only once the end code is reached. Memo numbers are not stored in the stream: both
 * sides count the store codes, so their counts must agree.
 */
#include "extras/paint/paint_object_stream.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/utf8.h"

namespace plok::paint {
namespace {

namespace op {
// Writer and reader share these values, so changing one makes existing boards unreadable. The
// reader takes some forms that the writer does not produce, such as SET_ENTRY.
constexpr std::uint8_t VERSION = 0x80;
constexpr std::uint8_t FRAME = 0x95;
constexpr std::uint8_t EMPTY_LIST = 0x5D;
constexpr std::uint8_t EMPTY_MAP = 0x7D;
constexpr std::uint8_t EMPTY_RECORD = 0x29;
constexpr std::uint8_t MARK = 0x28;
constexpr std::uint8_t APPEND = 0x61;
constexpr std::uint8_t APPEND_MARKED = 0x65;
constexpr std::uint8_t SET_ENTRY = 0x73;
constexpr std::uint8_t SET_MARKED_ENTRIES = 0x75;
constexpr std::uint8_t SHORT_TEXT = 0x8C;
constexpr std::uint8_t LONG_TEXT = 0x58;
constexpr std::uint8_t MEMO_STORE = 0x94;
constexpr std::uint8_t MEMO_FETCH = 0x68;
constexpr std::uint8_t LONG_MEMO_FETCH = 0x6A;
constexpr std::uint8_t CLASS_BY_NAME = 0x93;
constexpr std::uint8_t NEW_OBJECT = 0x81;
constexpr std::uint8_t APPLY_STATE = 0x62;
constexpr std::uint8_t END = 0x2E;
}  // namespace op

constexpr std::uint8_t STREAM_VERSION = 4;
constexpr std::string_view COLOR_KEY = "color";
constexpr std::string_view CHAR_KEY = "char";
// A threshold, not a maximum: a frame is closed at the first value that begins after this many
// bytes, so it can be somewhat longer.
constexpr std::size_t FRAME_TARGET = 65536;
constexpr std::size_t FRAME_MIN = 4;  // a shorter last frame goes without header
constexpr std::size_t BATCH = 1000;

// Lowest byte first: 300 in 4 bytes becomes 0x2C, 0x01, 0x00, 0x00.
void append_le(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Good for one write only, as the memo numbers, known texts and committed bytes stay behind
// afterwards.
class StreamWriter {
 public:
  std::string write(const Grid& grid) {
    // These two bytes stand before the first frame and are not counted in its length.
    std::string result{static_cast<char>(op::VERSION), static_cast<char>(STREAM_VERSION)};
    begin_value();
    code(op::EMPTY_LIST);
    memo_store();
    write_batched(grid, [this](const Row& row) { write_row(row); });
    code(op::END);
    commit_frame();
    return result + committed_;
  }

 private:
  // Frames are cut only where a value begins, once they hold enough.
  void begin_value() {
    if (frame_.size() >= FRAME_TARGET) commit_frame();
  }
  void commit_frame() {
    // Frames cut by begin_value are far above this minimum, so only the final commit can go
    // without a header. The reader needs no header to run the codes.
    if (frame_.size() >= FRAME_MIN) {
      committed_.push_back(static_cast<char>(op::FRAME));
      append_le(committed_, frame_.size(), 8);
    }
    committed_ += frame_;
    frame_.clear();
  }
  void code(std::uint8_t c) { frame_.push_back(static_cast<char>(c)); }
  // Each store code takes the next number, even where the caller ignores the result, as for lists
  // and cells. Emitting the code by another route would shift all later references.
  std::uint32_t memo_store() {
    code(op::MEMO_STORE);
    return memo_count_++;
  }
  void memo_fetch(std::uint32_t number) {
    // One byte reaches up to number 255; from 256 on, the four-byte form is needed.
    if (number < 256) {
      code(op::MEMO_FETCH);
      append_le(frame_, number, 1);
    } else {
      code(op::LONG_MEMO_FETCH);
      append_le(frame_, number, 4);
    }
  }
  void text(std::string_view s) {
    begin_value();
    // Only the first use of a text is spelled out; later uses fetch it. This covers field names,
    // colours, characters and the empty text alike.
    if (const auto found = texts_.find(s); found != texts_.end()) {
      memo_fetch(found->second);
      return;
    }
    if (s.size() < 256) {
      code(op::SHORT_TEXT);
      append_le(frame_, s.size(), 1);
    } else {
      code(op::LONG_TEXT);
      append_le(frame_, s.size(), 4);
    }
    frame_ += s;
    // The store code has to follow the text directly, because the reader stores whatever is on top
    // of its stack at that moment.
    texts_.emplace(std::string(s), memo_store());
  }

  // A list of one item: the item and append. Any longer list goes in batches of up to 1000
  // between mark and append marked, its last batch too, even when that holds one item.
  template <class Item, class WriteItem>
  void write_batched(const std::vector<Item>& items, WriteItem write_item) {
    if (items.size() == 1) {
      write_item(items.front());
      code(op::APPEND);
      return;
    }
    // An empty list gets no batch and stays the bare list code. 2001 items make batches of 1000,
    // 1000 and 1.
    for (std::size_t start = 0; start < items.size(); start += BATCH) {
      code(op::MARK);
      for (std::size_t i = start; i < std::min(start + BATCH, items.size()); ++i) write_item(items[i]);
      code(op::APPEND_MARKED);
    }
  }

  void write_row(const Row& row) {
    begin_value();
    code(op::EMPTY_LIST);
    memo_store();
    write_batched(row, [this](const Cell& cell) { write_cell(cell); });
  }

  void write_class() {
    begin_value();
    if (class_memo_) {
      memo_fetch(*class_memo_);
      return;
    }
    // The module goes before the name, as the reader pops the name first. Both texts get memo
    // entries of their own before the class gets its entry.
    text(CELL_CLASS_MODULE);
    text(CELL_CLASS_NAME);
    code(op::CLASS_BY_NAME);
    class_memo_ = memo_store();
  }

  // Leaves one finished object on the stack for the row's append. In a grid of one blank cell the
  // memo numbers run: grid 0, row 1, module 2, class name 3, class 4, object 5, map 6, then the
  // four texts 7 to 10. A second, equal cell adds only 11 and 12 for its object and map.
  void write_cell(const Cell& cell) {
    begin_value();
    write_class();
    begin_value();
    code(op::EMPTY_RECORD);
    code(op::NEW_OBJECT);
    memo_store();
    begin_value();
    code(op::EMPTY_MAP);
    memo_store();
    // The mark lies above the map, so the four texts are taken off as two pairs and the map is on
    // top again. Applying the state then removes the map and leaves the object.
    code(op::MARK);
    text(COLOR_KEY);
    text(color_value(cell.color));
    text(CHAR_KEY);
    // The reader accepts only an empty text or a single code point here, so a cell has to hold no
    // more than that to be loaded again.
    text(cell.ch);
    code(op::SET_MARKED_ENTRIES);
    code(op::APPLY_STATE);
  }

  std::string committed_;
  // The frame being filled; its length goes into the header, so it is kept apart until it is
  // complete.
  std::string frame_;
  // std::less<> lets find take a string_view without building a string for each lookup.
  std::map<std::string, std::uint32_t, std::less<>> texts_;
  std::uint32_t memo_count_ = 0;
  std::optional<std::uint32_t> class_memo_;
};

// ---- reading ----

// What a board at the cell cap can need, so hostile content is refused before it grows.
namespace need {
constexpr std::size_t CELLS = MAX_GRID_CELLS;
// The worst case is a board one column wide, where every cell has its own row, plus the outer
// list.
constexpr std::size_t LISTS = CELLS + 1;              // the grid and its rows
constexpr std::size_t LIST_ITEMS = 2 * CELLS;         // rows and cells
constexpr std::size_t MAPS = CELLS;                   // one state per cell
constexpr std::size_t STACK = CELLS + 16;             // a row's cells in one batch, and a cell in the making
constexpr std::size_t MARKS = 3;                      // rows, cells, a cell's entries
constexpr std::size_t MEMO = LISTS + 3 * CELLS + 32;  // lists; cells, states, texts; the class
constexpr std::size_t TEXT_BYTES = 64;                // the longest is the class's source unit
}  // namespace need

enum class Kind : std::uint8_t { Text, List, Map, Record, Class, Object };

// Values refer into the reader's tables, so a memo fetch shares the value as the format means.
struct Value {
  Kind kind;
  // For List, Map and Object a position in lists_, states_ or objects_; for Text the text id
  // itself; for Record and Class always 0, as there is nothing to look up.
  std::uint32_t index;
};

// A text is kept as what it can be in a board: one character (its code point), no character,
// a colour, a field name or a part of the class's name. No other text belongs in a board.
namespace text_id {
// One past the last Unicode code point, 0x10FFFF, so this id and those after it cannot collide
// with a character.
constexpr std::uint32_t NO_CHAR = 0x110000;
constexpr std::uint32_t COLOR_KEY_ID = NO_CHAR + 1;
constexpr std::uint32_t CHAR_KEY_ID = NO_CHAR + 2;
constexpr std::uint32_t UNIT_ID = NO_CHAR + 3;
constexpr std::uint32_t CLASS_ID = NO_CHAR + 4;
// Colour ids are this base plus the enum value: the colour with value 3 gets 0x110013. read_row
// subtracts the base again.
constexpr std::uint32_t FIRST_COLOR = NO_CHAR + 16;

// Includes NO_CHAR, since a cell without a character is valid.
bool is_char(std::uint32_t id) { return id <= NO_CHAR; }
bool is_color(std::uint32_t id) { return id >= FIRST_COLOR && id < FIRST_COLOR + PALETTE.size(); }

std::optional<std::uint32_t> of(std::string_view text) {
  if (text.empty()) return NO_CHAR;
  if (text == COLOR_KEY) return COLOR_KEY_ID;
  if (text == CHAR_KEY) return CHAR_KEY_ID;
  if (text == CELL_CLASS_MODULE) return UNIT_ID;
  if (text == CELL_CLASS_NAME) return CLASS_ID;
  if (const auto color = color_from_value(text)) return FIRST_COLOR + static_cast<std::uint32_t>(*color);
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const int length = base::utf8::sequence_length(p, text.size());
  // The one sequence must cover the whole text: "ab" has a first sequence of length 1 but a size
  // of 2, and is refused.
  if (length > 0 && static_cast<std::size_t>(length) == text.size()) return base::utf8::decode(p, length);
  return std::nullopt;
}
}  // namespace text_id

// Lies above every text id, so it can mark a field that has no value yet.
constexpr std::uint32_t UNSET = 0xFFFFFFFF;

// The state of a cell object, or the map that will be applied to one: text ids.
struct CellState {
  std::uint32_t color = UNSET;
  std::uint32_t ch = UNSET;
};

[[noreturn]] void reject(const std::string& reason) { throw PaintFormatError(reason); }

std::string hex_byte(std::uint8_t b) {
  constexpr char digits[] = "0123456789abcdef";
  return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

template <class T>
void add_within(std::vector<T>& table, T value, std::size_t limit, const char* what) {
  // Tested before the insertion, so a table never passes its limit, not even by one.
  if (table.size() >= limit) reject(std::string("more ") + what + " than any board needs");
  table.push_back(std::move(value));
}

// Serves a single read, and keeps only a reference to the source, which must outlive it. Values on
// the stack are small handles; the lists, maps and cells themselves stay in the tables until the
// end, so an index remains valid as the tables grow.
class StreamReader {
 public:
  explicit StreamReader(const StreamSource& source) : source_(source) {}

  Grid read() {
    if (at_end()) reject("the file is empty");
    if (byte() != op::VERSION) reject("not a paint file");
    if (byte() != STREAM_VERSION) reject("unsupported format version");
    for (;;) {
      // Taken before the byte is read, so an error names the code's own position; the first code
      // after the two version bytes is at 2.
      const std::size_t at = pos_;
      const std::uint8_t c = byte();
      if (c == op::END) return finish();
      run(c, at);
    }
  }

 private:
  // -- input, a piece at a time --
  bool at_end() {
    // An empty piece from the source means the end. The next piece is fetched only when the
    // current one is used up.
    while (piece_.empty()) {
      piece_ = source_();
      if (piece_.empty()) return true;
    }
    return false;
  }
  std::uint8_t byte() {
    if (at_end()) reject("the content ends too early");
    const auto b = static_cast<std::uint8_t>(piece_.front());
    piece_.remove_prefix(1);
    ++pos_;
    return b;
  }
  std::uint64_t number(int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(byte()) << (8 * i);
    return value;
  }
  std::string bytes(std::size_t n) {
    std::string out;
    while (out.size() < n) {
      if (at_end()) reject("a text is longer than the content");
      // A text may be spread over pieces: with 5 bytes wanted and 2 left, it takes 2, then 3 from
      // the next piece. This is why the bytes are copied and no view is returned.
      const std::size_t take = std::min(n - out.size(), piece_.size());
      out += piece_.substr(0, take);
      piece_.remove_prefix(take);
      pos_ += take;
    }
    return out;
  }

  // -- stack, within the values above the last mark --
  std::size_t floor() const { return marks_.empty() ? 0 : marks_.back(); }
  Value pop() {
    // Values below the last mark are out of reach until that mark is taken, so a mark never points
    // past the end of the stack.
    if (stack_.size() <= floor()) reject("a value is missing");
    const Value v = stack_.back();
    stack_.pop_back();
    return v;
  }
  Value top() const {
    if (stack_.size() <= floor()) reject("a value is missing");
    return stack_.back();
  }
  Value pop(Kind kind) {
    const Value v = pop();
    if (v.kind != kind) reject("a value of the wrong kind");
    return v;
  }
  void push(Kind kind, std::size_t index) {
    add_within(stack_, Value{kind, static_cast<std::uint32_t>(index)}, need::STACK, "values at once");
  }
  std::vector<Value> take_marked() {
    if (marks_.empty()) reject("a mark is missing");
    // Copied in the order they were pushed, which keeps rows and cells in sequence and each key
    // ahead of its value.
    std::vector<Value> items(stack_.begin() + static_cast<std::ptrdiff_t>(marks_.back()), stack_.end());
    stack_.resize(marks_.back());
    marks_.pop_back();
    return items;
  }

  void run(std::uint8_t c, std::size_t at) {
    switch (c) {
      case op::FRAME: return frame(number(8));
      case op::EMPTY_LIST:
        add_within(lists_, {}, need::LISTS, "lists");
        return push(Kind::List, lists_.size() - 1);
      case op::EMPTY_MAP:
        add_within(states_, {}, need::MAPS, "maps");
        return push(Kind::Map, states_.size() - 1);
      case op::EMPTY_RECORD: return push(Kind::Record, 0);
      case op::MARK: return add_within(marks_, stack_.size(), need::MARKS, "marks");
      case op::APPEND: {
        // The item is removed first, which brings its list to the top; the list stays there for
        // further appends.
        const Value item = pop();
        return append(list_on_top(), {item});
      }
      case op::APPEND_MARKED: {
        const std::vector<Value> items = take_marked();
        return append(list_on_top(), items);
      }
      case op::SET_ENTRY: {
        // The value was pushed after its key, so it comes off first.
        const Value value = pop();
        const Value key = pop();
        return set_entry(map_on_top(), key, value);
      }
      case op::SET_MARKED_ENTRIES: {
        const std::vector<Value> items = take_marked();
        if (items.size() % 2 != 0) reject("a key without value");
        const Value map = map_on_top();
        for (std::size_t i = 0; i < items.size(); i += 2) set_entry(map, items[i], items[i + 1]);
        return;
      }
      case op::SHORT_TEXT: return push_text(number(1));
      case op::LONG_TEXT: return push_text(number(4));
      // The value stays on the stack; its memo number is its position in memo_.
      case op::MEMO_STORE: return add_within(memo_, top(), need::MEMO, "memo entries");
      case op::MEMO_FETCH: return fetch(number(1));
      case op::LONG_MEMO_FETCH: return fetch(number(4));
      case op::CLASS_BY_NAME: {
        const Value name = pop(Kind::Text);
        const Value unit = pop(Kind::Text);
        if (unit.index != text_id::UNIT_ID || name.index != text_id::CLASS_ID) reject("an unknown class");
        return push(Kind::Class, 0);
      }
      case op::NEW_OBJECT: {
        // The record was pushed last and comes off before the class. The new cell has neither
        // field set until a state is applied.
        pop(Kind::Record);
        pop(Kind::Class);
        add_within(objects_, {}, need::CELLS, "cells");
        return push(Kind::Object, objects_.size() - 1);
      }
      case op::APPLY_STATE: return apply_state(pop(Kind::Map));
      default: reject("unknown code " + hex_byte(c) + " at byte " + std::to_string(at));
    }
  }

  // Frames carry no value; one must not announce more than the content holds.
  void frame(std::uint64_t length) {
    // The limit comes before the addition, so a huge announced length cannot overflow the sum. The
    // position is already past the length's own eight bytes.
    if (length > MAX_UNPACKED_BYTES) reject("a frame is longer than the content");
    frame_end_ = std::max(frame_end_, pos_ + static_cast<std::size_t>(length));
  }
  Value list_on_top() const {
    const Value v = top();
    if (v.kind != Kind::List) reject("appending to something that is not a list");
    return v;
  }
  Value map_on_top() const {
    const Value v = top();
    if (v.kind != Kind::Map) reject("an entry for something that is not a map");
    return v;
  }
  void append(Value list, const std::vector<Value>& items) {
    // Counted over all lists together, so items spread over many lists meet the same limit.
    list_items_ += items.size();
    if (list_items_ > need::LIST_ITEMS) reject("more list items than any board needs");
    auto& target = lists_[list.index];
    target.insert(target.end(), items.begin(), items.end());
  }
  void set_entry(Value map, Value key, Value value) {
    if (key.kind != Kind::Text || value.kind != Kind::Text) reject("a cell state that is not text");
    CellState& state = states_[map.index];
    std::uint32_t* field = nullptr;
    // Key and value have to match in kind: a colour under "char", or a character under "color", is
    // refused here. read_row relies on this when it turns the ids back.
    if (key.index == text_id::COLOR_KEY_ID && text_id::is_color(value.index)) {
      field = &state.color;
    } else if (key.index == text_id::CHAR_KEY_ID && text_id::is_char(value.index)) {
      field = &state.ch;
    } else {
      reject("an unknown cell field or value");
    }
    // Once is all a board needs; more would let a short stream run long.
    if (*field != UNSET) reject("a cell field set twice");
    *field = value.index;
  }
  void apply_state(Value map) {
    const CellState& state = states_[map.index];
    const Value object = top();
    if (object.kind != Kind::Object) reject("state for something that is not a cell");
    CellState& cell = objects_[object.index];
    if (cell.color != UNSET || cell.ch != UNSET) reject("a cell given its state twice");
    // A copy, so entries set on the map later do not reach the cell, and one map fetched from the
    // memo can serve several cells.
    cell = state;
  }
  void push_text(std::uint64_t length) {
    // The length is refused before any of the text is read, so a large number costs no memory.
    if (length > need::TEXT_BYTES) reject("a text longer than any board holds");
    const std::string text = bytes(static_cast<std::size_t>(length));
    if (!base::utf8::is_valid(text)) reject("a text that is not UTF-8");
    const auto id = text_id::of(text);
    if (!id) reject("a text that no board holds");
    push(Kind::Text, *id);
  }
  void fetch(std::uint64_t number) {
    if (number >= memo_.size()) reject("a memo number out of range");
    const Value v = memo_[number];
    // Pushes the same handle again, so a fetched list or object is shared, not duplicated.
    push(v.kind, v.index);
  }

  Grid finish() {
    if (!at_end()) reject("content after the end");
    // Checked only now, when the full length of the content is known.
    if (frame_end_ > pos_) reject("a frame is longer than the content");
    if (!marks_.empty() || stack_.size() != 1) reject("unfinished content");
    const Value result = stack_.back();
    if (result.kind != Kind::List) reject("the content is not a list of rows");
    const auto& rows = lists_[result.index];
    std::size_t cells = 0;
    for (const Value row : rows) {
      // Must precede the lookup below, as the index of another kind is no position in lists_. Only
      // two levels are followed, so a list that contains itself ends in a refusal and not in
      // endless descent.
      if (row.kind != Kind::List) reject("a row that is not a list");
      // Empty rows count too, or fetching one row over and over could build a huge grid.
      cells += std::max<std::size_t>(lists_[row.index].size(), 1);
      if (cells > MAX_GRID_CELLS) reject("the board is too large");
    }
    Grid grid;
    grid.reserve(rows.size());
    for (const Value row : rows) {
      grid.push_back(read_row(lists_[row.index]));
      // Every row is compared with the first, so a returned grid is rectangular.
      if (grid.back().size() != grid.front().size()) reject("rows of different lengths");
    }
    return grid;
  }
  Row read_row(const std::vector<Value>& values) const {
    Row row;
    row.reserve(values.size());
    for (const Value v : values) {
      if (v.kind != Kind::Object) reject("a cell that is not a cell");
      const CellState& state = objects_[v.index];
      if (state.color == UNSET || state.ch == UNSET) reject("a cell without colour or character");
      const auto color = static_cast<Color>(state.color - text_id::FIRST_COLOR);
      row.push_back(Cell{color, state.ch == text_id::NO_CHAR ? std::string() : base::to_utf8(state.ch)});
    }
    return row;
  }

  const StreamSource& source_;
  std::string_view piece_;
  std::size_t pos_ = 0;
  // The furthest end any frame has announced; finish compares it with the bytes actually read.
  std::size_t frame_end_ = 0;
  std::vector<Value> stack_;
  // Stack sizes at the moment each mark was set; the last one is the floor for pop and top.
  std::vector<std::size_t> marks_;
  std::vector<Value> memo_;
  std::vector<std::vector<Value>> lists_;
  std::size_t list_items_ = 0;
  std::vector<CellState> states_;   // maps
  std::vector<CellState> objects_;  // cells
};

}  // namespace

std::string write_object_stream(const Grid& grid) { return StreamWriter().write(grid); }

Grid read_object_stream(const StreamSource& source) { return StreamReader(source).read(); }

Grid read_object_stream(std::string_view stream) {
  bool given = false;
  // Hands out the whole stream once and then an empty piece as the end. An empty stream is
  // therefore refused as an empty file.
  const StreamSource whole = [&]() -> std::string_view {
    if (given) return {};
    given = true;
    return stream;
  };
  return read_object_stream(whole);
}

}  // namespace plok::paint

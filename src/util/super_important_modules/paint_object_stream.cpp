/*
 * Turns a grid into a byte program for a small stack machine, and reads a grid back by running
 * such a program. The writer emits codes that build a list of row lists of cell objects, and
 * replaces repeated texts and the class by memo fetches. The reader runs the codes over a stack of
 * small handles into its tables, then checks the one list left over and converts it. Neither side
 * spells out a number when storing to the memo, so both must count stores in the same order.
 * Content the reader does not accept ends in a PaintFormatError.
 */
#include "util/super_important_modules/paint_object_stream.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "base/utf8.h"

namespace plok::paint {
namespace {

namespace op {
constexpr std::uint8_t VERSION = 0x80;
constexpr std::uint8_t FRAME = 0x95;
constexpr std::uint8_t EMPTY_LIST = 0x5D;
constexpr std::uint8_t EMPTY_MAP = 0x7D;
constexpr std::uint8_t EMPTY_RECORD = 0x29;
constexpr std::uint8_t MARK = 0x28;
constexpr std::uint8_t APPEND = 0x61;
constexpr std::uint8_t APPEND_MARKED = 0x65;
// Accepted by the reader but not produced by the writer, which sets both entries of a cell through
// one marked batch.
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
// The writer stores these names in the content and the reader accepts no other class, so changing
// either makes content already written unreadable.
constexpr std::string_view CELL_UNIT = "util.super_important_modules.module3";
constexpr std::string_view CELL_CLASS = "Cell";
constexpr std::string_view COLOR_KEY = "color";
constexpr std::string_view CHAR_KEY = "char";
constexpr std::size_t FRAME_TARGET = 65536;
constexpr std::size_t FRAME_MIN = 4;  // a shorter last frame goes without header
constexpr std::size_t BATCH = 1000;

// Lowest byte first: 300 in 4 bytes becomes 2C 01 00 00. StreamReader::number is the inverse.
void append_le(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

class StreamWriter {
 public:
  std::string write(const Grid& grid) {
    std::string result{static_cast<char>(op::VERSION), static_cast<char>(STREAM_VERSION)};
    begin_value();
    code(op::EMPTY_LIST);
    memo_store();
    write_batched(grid, [this](const Row& row) { write_row(row); });
    // The end code belongs to the last frame, so it goes in before the final commit; without that
    // commit, everything since the last cut would be lost.
    code(op::END);
    commit_frame();
    return result + committed_;
  }

 private:
  // Frames are cut only where a value begins, once they hold enough.
  void begin_value() {
    // The target is a threshold, not a maximum: a frame at 65530 bytes still takes the whole next
    // value, however long, and is cut when the one after it begins.
    if (frame_.size() >= FRAME_TARGET) commit_frame();
  }
  void commit_frame() {
    // An empty grid gives only list, memo store and end, 3 bytes, so it is written without a frame
    // header and takes 5 bytes with the version pair.
    if (frame_.size() >= FRAME_MIN) {
      committed_.push_back(static_cast<char>(op::FRAME));
      append_le(committed_, frame_.size(), 8);
    }
    committed_ += frame_;
    frame_.clear();
  }
  void code(std::uint8_t c) { frame_.push_back(static_cast<char>(c)); }
  // Emits the store for the value just written and returns the number the reader will give it,
  // which is the count of earlier stores.
  std::uint32_t memo_store() {
    code(op::MEMO_STORE);
    return memo_count_++;
  }
  void memo_fetch(std::uint32_t number) {
    // Number 255 takes 2 bytes in all, 256 takes 5.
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
    // The map's transparent comparison lets a view be looked up without building a string first.
    if (const auto found = texts_.find(s); found != texts_.end()) {
      memo_fetch(found->second);
      return;
    }
    // The length counts bytes, not characters, and the reader takes exactly that many.
    if (s.size() < 256) {
      code(op::SHORT_TEXT);
      append_le(frame_, s.size(), 1);
    } else {
      code(op::LONG_TEXT);
      append_le(frame_, s.size(), 4);
    }
    frame_ += s;
    // memo_store() also emits a code, so it may only run once the text's bytes are in the frame.
    texts_.emplace(std::string(s), memo_store());
  }

  // One item: the item and append; more: batches of up to 1000 between mark and append marked.
  template <class Item, class WriteItem>
  void write_batched(const std::vector<Item>& items, WriteItem write_item) {
    // 1001 items become a marked batch of 1000 followed by one item with a plain append. An empty
    // list writes nothing here and stays as created.
    for (std::size_t start = 0; start < items.size(); start += BATCH) {
      const std::size_t n = std::min(BATCH, items.size() - start);
      if (n == 1) {
        write_item(items[start]);
        code(op::APPEND);
        continue;
      }
      code(op::MARK);
      for (std::size_t i = start; i < start + n; ++i) write_item(items[i]);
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
    // The first cell spells the class out, later ones fetch it. In a fresh stream the grid takes
    // memo number 0, the first row 1, the two names 2 and 3, and the class 4.
    if (class_memo_) {
      memo_fetch(*class_memo_);
      return;
    }
    text(CELL_UNIT);
    text(CELL_CLASS);
    code(op::CLASS_BY_NAME);
    class_memo_ = memo_store();
  }

  // Leaves exactly one object on the reader's stack, which the row's append then collects. The
  // object is created without content, and the map built above it is applied to it at the end. A
  // cell whose texts were all seen before takes 18 bytes while the fetched numbers stay below 256.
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
    code(op::MARK);
    text(COLOR_KEY);
    text(color_value(cell.color));
    text(CHAR_KEY);
    text(cell.ch);
    code(op::SET_MARKED_ENTRIES);
    code(op::APPLY_STATE);
  }

  std::string committed_;
  // The open frame is kept apart because its length, which goes in front of it, is known only when
  // it is cut.
  std::string frame_;
  std::map<std::string, std::uint32_t, std::less<>> texts_;
  std::uint32_t memo_count_ = 0;
  std::optional<std::uint32_t> class_memo_;
};

// ---- reading ----

enum class Kind : std::uint8_t { Text, List, Map, Record, Class, Object };

// Values refer into the reader's tables, so a memo fetch shares the value as the format means.
struct Value {
  Kind kind;
  // The kind selects the table: texts_, lists_, states_ for a map or objects_. Records and classes
  // carry no data and use 0. An index stays good when a table grows, where a pointer could dangle.
  std::uint32_t index;
};

// The state of a cell object, or the map that will be applied to one: text numbers.
struct CellState {
  std::optional<std::uint32_t> color;
  std::optional<std::uint32_t> ch;
};

[[noreturn]] void reject(const std::string& reason) { throw PaintFormatError(reason); }

std::string hex_byte(std::uint8_t b) {
  constexpr char digits[] = "0123456789abcdef";
  return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

class StreamReader {
 public:
  // The reader and its texts_ are views into the caller's bytes, which must outlive the call to
  // read().
  explicit StreamReader(std::string_view stream) : in_(stream) {}

  Grid read() {
    if (in_.empty()) reject("the file is empty");
    if (byte() != op::VERSION) reject("not a paint file");
    if (byte() != STREAM_VERSION) reject("unsupported format version");
    for (;;) {
      // Taken before the code is consumed, so an error names the code's own offset: a bad first
      // code is reported at byte 2, right after the version pair.
      const std::size_t at = pos_;
      const std::uint8_t c = byte();
      if (c == op::END) return finish();
      run(c, at);
    }
  }

 private:
  // -- input --
  std::uint8_t byte() {
    if (pos_ >= in_.size()) reject("the content ends too early");
    return static_cast<std::uint8_t>(in_[pos_++]);
  }
  std::uint64_t number(int bytes) {
    std::uint64_t value = 0;
    // Widening before the shift matters, since an 8-byte number shifts its last byte by 56.
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(byte()) << (8 * i);
    return value;
  }
  std::size_t remaining() const { return in_.size() - pos_; }

  // -- stack, within the values above the last mark --
  std::size_t floor() const { return marks_.empty() ? 0 : marks_.back(); }
  Value pop() {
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
  void push(Kind kind, std::size_t index) { stack_.push_back({kind, static_cast<std::uint32_t>(index)}); }
  // The span points into stack_ and holds only until the stack changes.
  std::span<const Value> marked_values() {
    if (marks_.empty()) reject("a mark is missing");
    return std::span<const Value>(stack_).subspan(marks_.back());
  }
  void drop_marked() {
    stack_.resize(marks_.back());
    marks_.pop_back();
  }

  std::string_view text_of(Value v) const { return texts_[v.index]; }

  void run(std::uint8_t c, std::size_t at) {
    switch (c) {
      case op::FRAME: {
        // The length is only checked against the remaining input. The codes inside are then run
        // like any others, and the frame's end is not tracked.
        const std::uint64_t length = number(8);
        if (length > remaining()) reject("a frame is longer than the content");
        return;
      }
      case op::EMPTY_LIST: lists_.emplace_back(); return push(Kind::List, lists_.size() - 1);
      case op::EMPTY_MAP: states_.emplace_back(); return push(Kind::Map, states_.size() - 1);
      case op::EMPTY_RECORD: return push(Kind::Record, 0);
      case op::MARK: marks_.push_back(stack_.size()); return;
      case op::APPEND: {
        const Value item = pop();
        // The list stays on the stack for further appends. Through the memo a list can even be put
        // into itself; finish() looks just two levels deep, so such content is refused rather than
        // followed forever.
        return lists_[list_on_top().index].push_back(item);
      }
      case op::APPEND_MARKED: {
        const auto items = marked_values();
        // Copied first because dropping the mark removes these values from the stack. The drop has
        // to precede list_on_top(), as the list lies below the mark and is out of reach until
        // then.
        const std::vector<Value> copy(items.begin(), items.end());
        drop_marked();
        auto& list = lists_[list_on_top().index];
        list.insert(list.end(), copy.begin(), copy.end());
        return;
      }
      case op::SET_ENTRY: {
        // The key was pushed first, so the value comes off first.
        const Value value = pop();
        const Value key = pop();
        return set_entry(map_on_top(), key, value);
      }
      case op::SET_MARKED_ENTRIES: {
        const auto items = marked_values();
        // Keys and values alternate: four values make two entries, three are refused.
        if (items.size() % 2 != 0) reject("a key without value");
        const std::vector<Value> copy(items.begin(), items.end());
        drop_marked();
        const Value map = map_on_top();
        for (std::size_t i = 0; i < copy.size(); i += 2) set_entry(map, copy[i], copy[i + 1]);
        return;
      }
      case op::SHORT_TEXT: return push_text(number(1));
      case op::LONG_TEXT: return push_text(number(4));
      case op::MEMO_STORE: memo_.push_back(top()); return;
      case op::MEMO_FETCH: return fetch(number(1));
      case op::LONG_MEMO_FETCH: return fetch(number(4));
      case op::CLASS_BY_NAME: {
        // Popped in reverse of write_class(), which writes the unit before the name. No class is
        // looked up; the result is a mere tag that NEW_OBJECT requires.
        const Value name = pop(Kind::Text);
        const Value unit = pop(Kind::Text);
        if (text_of(unit) != CELL_UNIT || text_of(name) != CELL_CLASS) reject("an unknown class");
        return push(Kind::Class, 0);
      }
      case op::NEW_OBJECT: {
        pop(Kind::Record);
        pop(Kind::Class);
        objects_.emplace_back();
        return push(Kind::Object, objects_.size() - 1);
      }
      case op::APPLY_STATE: {
        const CellState state = states_[pop(Kind::Map).index];
        const Value object = top();
        if (object.kind != Kind::Object) reject("state for something that is not a cell");
        CellState& cell = objects_[object.index];
        // Only fields present in the map are replaced, so a second map holding just a colour keeps
        // the earlier character. The object stays on the stack.
        if (state.color) cell.color = state.color;
        if (state.ch) cell.ch = state.ch;
        return;
      }
      default: reject("unknown code " + hex_byte(c) + " at byte " + std::to_string(at));
    }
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
  void set_entry(Value map, Value key, Value value) {
    if (key.kind != Kind::Text || value.kind != Kind::Text) reject("a cell state that is not text");
    CellState& state = states_[map.index];
    if (text_of(key) == COLOR_KEY) {
      // A repeated key overwrites the earlier one, so the last entry wins.
      state.color = value.index;
    } else if (text_of(key) == CHAR_KEY) {
      state.ch = value.index;
    } else {
      reject("an unknown cell field");
    }
  }
  void push_text(std::uint64_t length) {
    // Checked before the cut because substr would silently shorten a text that runs past the end.
    if (length > remaining()) reject("a text is longer than the content");
    const std::string_view text = in_.substr(pos_, length);
    pos_ += length;
    if (!base::utf8::is_valid(text)) reject("a text that is not UTF-8");
    texts_.push_back(text);
    push(Kind::Text, texts_.size() - 1);
  }
  void fetch(std::uint64_t number) {
    // With 5 stored values, 0 to 4 are valid. The fetched handle shares its target, so later
    // changes to a list or object show through every copy.
    if (number >= memo_.size()) reject("a memo number out of range");
    stack_.push_back(memo_[number]);
  }

  Grid finish() {
    if (pos_ != in_.size()) reject("content after the end");
    if (!marks_.empty() || stack_.size() != 1) reject("unfinished content");
    const Value result = stack_.back();
    if (result.kind != Kind::List) reject("the content is not a list of rows");
    const auto& rows = lists_[result.index];
    // Cells are counted before any row is built, and a shared row counts each time it appears: a
    // row of 500 cells fetched 1000 times counts as 500000.
    std::size_t cells = 0;
    for (const Value row : rows) {
      if (row.kind != Kind::List) reject("a row that is not a list");
      // Empty rows count too, or fetching one row over and over could build a huge grid.
      cells += std::max<std::size_t>(lists_[row.index].size(), 1);
      if (cells > MAX_GRID_CELLS) reject("the board is too large");
    }
    Grid grid;
    grid.reserve(rows.size());
    for (const Value row : rows) {
      grid.push_back(read_row(lists_[row.index]));
      // Each row is compared with the first. Rows that are all empty pass, giving a grid with rows
      // but no cells.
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
      // An object can lack either field if no map was applied to it or the map left one out.
      if (!state.color || !state.ch) reject("a cell without colour or character");
      const auto color = color_from_value(texts_[*state.color]);
      if (!color) reject("a colour outside the palette");
      // The character text is copied, so the cell does not depend on the input bytes.
      row.push_back(Cell{*color, std::string(texts_[*state.ch])});
    }
    return row;
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  std::vector<Value> stack_;
  // Stack heights at the open marks, innermost last.
  std::vector<std::size_t> marks_;
  std::vector<Value> memo_;
  std::vector<std::string_view> texts_;
  std::vector<std::vector<Value>> lists_;
  std::vector<CellState> states_;   // maps
  std::vector<CellState> objects_;  // cells
};

}  // namespace

std::string write_object_stream(const Grid& grid) { return StreamWriter().write(grid); }

// Each call gets a fresh reader, because position, stack and tables are never reset.
Grid read_object_stream(std::string_view stream) { return StreamReader(stream).read(); }

}  // namespace plok::paint

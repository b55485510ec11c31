/*
 * Turns a LangDefinition into a byte string and back. Field lists name the members once, and each
 * list runs against either a Writer, whose overloads append bytes, or a Reader, whose matching
 * overloads consume them; nested types recurse through those overloads down to sizes, flags and
 * strings. The bytes carry no tags, so position alone tells which member a value belongs to. The
 * Reader throws on input that ends early or holds a value out of range, and unpacking also refuses
 * leftover bytes.
 */
#include "syntax/lang_definition_packing.h"

#include <stdexcept>

namespace syntax {
namespace {

// The one list of fields, walked by the writer (on const definitions) and the reader alike, so
// the two cannot disagree on the order.
template <typename Io, typename R>
void regex_source_fields(Io& io, R& r) {
  io.field(r.text);
  io.field(r.case_sensitive);
  io.field(r.extended);
  io.field(r.dupnames);
}

template <typename Io, typename I>
void include_fields(Io& io, I& i) {
  io.field(i.inline_context);
  io.field(i.ref_lang);
  io.field(i.ref_id);
  io.field(i.splice_children);
  io.field(i.style_override);
  io.field(i.ignore_style);
  io.field(i.original);
}

template <typename Io, typename S>
void sub_pattern_fields(Io& io, S& s) {
  io.field(s.group);
  io.field(s.where);
  io.field(s.style);
}

template <typename Io, typename C>
void context_fields(Io& io, C& c) {
  io.field(c.id);
  io.field(c.kind);
  io.field(c.style);
  io.field(c.style_inside);
  io.field(c.extend_parent);
  io.field(c.end_parent);
  io.field(c.end_at_line_end);
  io.field(c.once_only);
  io.field(c.first_line_only);
  io.field(c.match);
  io.field(c.start);
  io.field(c.end);
  io.field(c.keywords);
  io.field(c.prefix);
  io.field(c.suffix);
  io.field(c.includes);
  io.field(c.sub_patterns);
}

template <typename Io, typename L>
void lang_fields(Io& io, L& l) {
  io.field(l.id);
  io.field(l.name);
  io.field(l.section);
  io.field(l.hidden);
  io.field(l.globs);
  io.field(l.mimetypes);
  io.field(l.style_map_to);
  io.field(l.default_case_sensitive);
  io.field(l.keyword_char_class);
  io.field(l.regexes);
  io.field(l.contexts);
  io.field(l.context_by_id);
  io.field(l.replaces);
}

class Writer {
 public:
  std::string bytes;

  // Seven bits go into each byte, lowest first, with the high bit set on all but the last. 300
  // becomes 0xAC (0x2C plus the high bit) and then 0x02; zero still takes one byte.
  void field(std::size_t n) {
    for (; n >= 0x80; n >>= 7) bytes += static_cast<char>(0x80 | (n & 0x7F));
    bytes += static_cast<char>(n);
  }
  void field(bool b) { bytes += static_cast<char>(b ? 1 : 0); }
  void field(const std::string& s) {
    field(s.size());
    bytes += s;
  }
  // The enumerator's number is what gets stored, so renumbering the enum changes the meaning of
  // bytes packed earlier.
  void field(SubPatternWhere w) { field(static_cast<std::size_t>(w)); }
  void field(ContextKind k) { field(static_cast<std::size_t>(k)); }
  void field(const RegexSource& r) { regex_source_fields(*this, r); }
  void field(const RegexDefine& d) { field(d.source); }
  void field(const IncludeItem& i) { include_fields(*this, i); }
  void field(const SubPatternDef& s) { sub_pattern_fields(*this, s); }
  void field(const ContextDef& c) { context_fields(*this, c); }

  template <typename T>
  void field(const std::optional<T>& o) {
    // A presence byte comes first, which keeps an unset optional<bool> distinct from one that
    // holds false.
    field(o.has_value());
    if (o) field(*o);
  }
  template <typename T>
  void field(const std::vector<T>& items) {
    field(items.size());
    for (const T& item : items) field(item);
  }
  template <typename A, typename B>
  void field(const std::pair<A, B>& p) {
    field(p.first);
    field(p.second);
  }
  template <typename V>
  void field(const std::unordered_map<std::string, V>& map) {
    // Iteration order of the map is unspecified, so equal definitions may pack to different bytes;
    // the reader accepts the entries in any order.
    field(map.size());
    for (const auto& [key, value] : map) {
      field(key);
      field(value);
    }
  }
};

class Reader {
 public:
  // Only a view is held, so the packed bytes must outlive the reader.
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool at_end() const { return bytes_.empty(); }

  void field(std::size_t& n) {
    n = 0;
    for (unsigned shift = 0;; shift += 7) {
      // The shift runs from 0 to 63, which allows ten bytes. A longer run of continuation bytes
      // would otherwise shift past the width of a 64-bit value, which is undefined.
      if (shift > 63) fail();
      const auto byte = static_cast<unsigned char>(next_byte());
      n |= static_cast<std::size_t>(byte & 0x7F) << shift;
      if (byte < 0x80) return;
    }
  }
  void field(bool& b) { b = next_byte() != 0; }
  void field(std::string& s) {
    const std::size_t size = count();
    s.assign(bytes_.substr(0, size));
    bytes_.remove_prefix(size);
  }
  // The named enumerator is the highest number accepted, so one added above it is refused until
  // this bound moves as well.
  void field(SubPatternWhere& w) { w = static_cast<SubPatternWhere>(enum_value(SubPatternWhere::End)); }
  void field(ContextKind& k) { k = static_cast<ContextKind>(enum_value(ContextKind::Group)); }
  void field(RegexSource& r) { regex_source_fields(*this, r); }
  void field(RegexDefine& d) { field(d.source); }
  void field(IncludeItem& i) { include_fields(*this, i); }
  void field(SubPatternDef& s) { sub_pattern_fields(*this, s); }
  void field(ContextDef& c) { context_fields(*this, c); }

  template <typename T>
  void field(std::optional<T>& o) {
    bool present = false;
    field(present);
    o.reset();
    if (!present) return;
    T value{};
    field(value);
    o = std::move(value);
  }
  template <typename T>
  void field(std::vector<T>& items) {
    const std::size_t size = count();
    items.clear();
    // The size was checked against the bytes left, so a corrupt count cannot ask for more items
    // than the input has bytes.
    items.reserve(size);
    for (std::size_t i = 0; i < size; ++i) field(items.emplace_back());
  }
  template <typename A, typename B>
  void field(std::pair<A, B>& p) {
    field(p.first);
    field(p.second);
  }
  template <typename V>
  void field(std::unordered_map<std::string, V>& map) {
    const std::size_t size = count();
    map.clear();
    map.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
      std::string key;
      V value{};
      field(key);
      field(value);
      map.emplace(std::move(key), std::move(value));
    }
  }

 private:
  [[noreturn]] static void fail() { throw std::runtime_error("malformed packed language definition"); }

  char next_byte() {
    if (bytes_.empty()) fail();
    const char byte = bytes_.front();
    bytes_.remove_prefix(1);
    return byte;
  }

  // A length or number of items; each item takes a byte at least, so more than are left is wrong.
  std::size_t count() {
    std::size_t n = 0;
    field(n);
    if (n > bytes_.size()) fail();
    return n;
  }

  template <typename Enum>
  std::size_t enum_value(Enum last) {
    std::size_t n = 0;
    field(n);
    // Checking before the callers cast keeps a stray number from becoming an enum value above the
    // last one.
    if (n > static_cast<std::size_t>(last)) fail();
    return n;
  }

  std::string_view bytes_;
};

}  // namespace

std::string pack_lang_definition(const LangDefinition& lang) {
  Writer writer;
  lang_fields(writer, lang);
  // A member of a local is not moved by a plain return, so the move avoids copying the whole
  // buffer.
  return std::move(writer.bytes);
}

LangDefinition unpack_lang_definition(std::string_view packed) {
  Reader reader(packed);
  LangDefinition lang;
  lang_fields(reader, lang);
  if (!reader.at_end()) throw std::runtime_error("malformed packed language definition");
  return lang;
}

}  // namespace syntax

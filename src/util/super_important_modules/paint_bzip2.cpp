#include "util/super_important_modules/paint_bzip2.h"

#include <bzlib.h>

#include <stdexcept>

#include "util/super_important_modules/paint_object_stream.h"

namespace plok::paint {
namespace {

constexpr int LEVEL = 9;
constexpr std::size_t CHUNK = 64 * 1024;

char* in_pointer(std::string_view data) { return const_cast<char*>(data.data()); }

// Ends the library's stream state on every way out.
class Decompressor {
 public:
  Decompressor() {
    if (BZ2_bzDecompressInit(&stream_, 0, 0) != BZ_OK) throw std::bad_alloc();
  }
  ~Decompressor() { BZ2_bzDecompressEnd(&stream_); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
  bz_stream& stream() { return stream_; }

 private:
  bz_stream stream_{};
};

class Compressor {
 public:
  Compressor() {
    if (BZ2_bzCompressInit(&stream_, LEVEL, 0, 0) != BZ_OK) throw std::bad_alloc();
  }
  ~Compressor() { BZ2_bzCompressEnd(&stream_); }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;
  bz_stream& stream() { return stream_; }

 private:
  bz_stream stream_{};
};

// Unpacks one stream from the front of `data`; returns how many bytes of `data` it took.
std::size_t decompress_one(std::string_view data, std::string& out, std::size_t limit) {
  Decompressor d;
  bz_stream& s = d.stream();
  s.next_in = in_pointer(data);
  s.avail_in = static_cast<unsigned>(data.size());
  for (;;) {
    const std::size_t before = out.size();
    const unsigned input_before = s.avail_in;
    const std::size_t room = std::min(CHUNK, limit + 1 - before);
    out.resize(before + room);
    s.next_out = out.data() + before;
    s.avail_out = static_cast<unsigned>(room);
    const int status = BZ2_bzDecompress(&s);
    out.resize(before + room - s.avail_out);
    if (out.size() > limit) throw PaintFormatError("the content is too large");
    if (status == BZ_STREAM_END) return data.size() - s.avail_in;
    if (status != BZ_OK) throw PaintFormatError("damaged compressed data");
    const bool stalled = s.avail_in == input_before && out.size() == before;
    if (stalled || (s.avail_in == 0 && s.avail_out != 0)) throw PaintFormatError("the compressed data ends too early");
  }
}

}  // namespace

std::string bzip2_compress(std::string_view data) {
  Compressor c;
  bz_stream& s = c.stream();
  s.next_in = in_pointer(data);
  s.avail_in = static_cast<unsigned>(data.size());
  std::string out;
  for (;;) {
    const std::size_t before = out.size();
    out.resize(before + CHUNK);
    s.next_out = out.data() + before;
    s.avail_out = static_cast<unsigned>(CHUNK);
    const int status = BZ2_bzCompress(&s, BZ_FINISH);
    out.resize(before + CHUNK - s.avail_out);
    if (status == BZ_STREAM_END) return out;
    if (status != BZ_FINISH_OK) throw std::runtime_error("compression failed");
  }
}

std::string bzip2_decompress(std::string_view data, std::size_t limit) {
  if (data.empty()) throw PaintFormatError("the file is empty");
  std::string out;
  while (!data.empty()) data.remove_prefix(decompress_one(data, out, limit));
  return out;
}

}  // namespace plok::paint

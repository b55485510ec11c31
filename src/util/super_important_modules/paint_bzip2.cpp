/*
 * Packs bytes into a single bzip2 stream and unpacks streams laid end to end, with output handled
 * in chunks of at most 64 KiB. Bzip2Reader::next() keeps one decompressor alive between calls,
 * starts a new one when a stream ends with input left over, and counts the output of all streams
 * against one limit. bzip2_decompress drains that reader, so both ways of unpacking share its
 * checks.
 */
#include "util/super_important_modules/paint_bzip2.h"

#include <bzlib.h>

#include <algorithm>
#include <stdexcept>

#include "util/super_important_modules/paint_object_stream.h"

namespace plok::paint {
namespace {

constexpr int LEVEL = 9;
constexpr std::size_t CHUNK = 64 * 1024;

char* in_pointer(std::string_view data) { return const_cast<char*>(data.data()); }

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
    // avail_out is the room left unused, so this trims the chunk to what was produced: 1000 bytes
    // made leave 64536 of 65536, and out grows by 1000.
    out.resize(before + CHUNK - s.avail_out);
    if (status == BZ_STREAM_END) return out;
    if (status != BZ_FINISH_OK) throw std::runtime_error("compression failed");
  }
}

Bzip2Decompressor::Bzip2Decompressor() {
  if (BZ2_bzDecompressInit(&stream_, 0, 0) != BZ_OK) throw std::bad_alloc();
}

Bzip2Decompressor::~Bzip2Decompressor() { BZ2_bzDecompressEnd(&stream_); }

Bzip2Reader::Bzip2Reader(std::string_view data, std::size_t limit) : rest_(data), limit_(limit) {
  if (data.empty()) throw PaintFormatError("the file is empty");
}

std::string_view Bzip2Reader::next() {
  for (;;) {
    if (!decompressor_) {
      if (rest_.empty()) return {};
      decompressor_.emplace();
      decompressor_->stream().next_in = in_pointer(rest_);
      decompressor_->stream().avail_in = static_cast<unsigned>(rest_.size());
    }
    bz_stream& s = decompressor_->stream();
    const unsigned input_before = s.avail_in;
    // Room for one byte beyond the limit makes excess show as total_ > limit_, while content of
    // exactly limit bytes passes: with limit 10 and 10 bytes out, the piece holds 1.
    piece_.resize(std::min(CHUNK, limit_ + 1 - total_));
    s.next_out = piece_.data();
    s.avail_out = static_cast<unsigned>(piece_.size());
    const int status = BZ2_bzDecompress(&s);
    piece_.resize(piece_.size() - s.avail_out);
    total_ += piece_.size();
    if (total_ > limit_) throw PaintFormatError("the content is too large");
    if (status == BZ_STREAM_END) {
      // Bytes behind the finished stream become the next stream's input. They must be taken before
      // reset(), which destroys the bz_stream that s refers to.
      rest_ = std::string_view(s.next_in, s.avail_in);
      decompressor_.reset();
    } else if (status != BZ_OK) {
      throw PaintFormatError("damaged compressed data");
    } else if (piece_.empty() && (s.avail_in == 0 || s.avail_in == input_before)) {
      throw PaintFormatError("the compressed data ends too early");
    }
    // An empty piece tells the caller that everything has ended, so a round without output loops
    // on instead of returning.
    if (!piece_.empty()) return piece_;
  }
}

std::string bzip2_decompress(std::string_view data, std::size_t limit) {
  Bzip2Reader reader(data, limit);
  std::string out;
  for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next()) out += piece;
  return out;
}

}  // namespace plok::paint

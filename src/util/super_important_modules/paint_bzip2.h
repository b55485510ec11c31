#pragma once
// bzip2 around the paint file's object stream.
#include <bzlib.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "util/super_important_modules/paint_object_stream.h"

namespace plok::paint {

// Compression level 9.
std::string bzip2_compress(std::string_view data);

// Ends the library's stream state on every way out. Neither copied nor moved: the library keeps
// a pointer to it.
class Bzip2Decompressor {
 public:
  Bzip2Decompressor();
  ~Bzip2Decompressor();
  Bzip2Decompressor(const Bzip2Decompressor&) = delete;
  Bzip2Decompressor& operator=(const Bzip2Decompressor&) = delete;
  bz_stream& stream() { return stream_; }

 private:
  bz_stream stream_{};
};

// Unpacks one or more bzip2 streams back to back a piece at a time, so a reader can refuse
// content before the rest of it is unpacked. Throws PaintFormatError when the data is damaged
// or unpacks to more than `limit` bytes.
class Bzip2Reader {
 public:
  explicit Bzip2Reader(std::string_view data, std::size_t limit = MAX_UNPACKED_BYTES);
  Bzip2Reader(const Bzip2Reader&) = delete;
  Bzip2Reader& operator=(const Bzip2Reader&) = delete;

  // The next unpacked piece; empty once all streams have ended. Valid until the next call.
  std::string_view next();

 private:
  std::string_view rest_;
  std::size_t limit_;
  std::size_t total_ = 0;
  std::string piece_;
  std::optional<Bzip2Decompressor> decompressor_;
};

// One or more bzip2 streams back to back. Throws PaintFormatError when the data is damaged or
// unpacks to more than `limit` bytes.
std::string bzip2_decompress(std::string_view data, std::size_t limit = MAX_UNPACKED_BYTES);

}  // namespace plok::paint

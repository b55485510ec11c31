#pragma once
// bzip2 around the paint file's object stream.
#include <bzlib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "extras/paint/paint_object_stream.h"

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

// Bzip2Reader on a thread of its own, a few pieces ahead of the caller, so unpacking and reading
// what was unpacked overlap. The same pieces and errors, in the same order; an error in the
// constructor's data is thrown at once. Destroying it stops the thread.
class Bzip2Pipe {
 public:
  explicit Bzip2Pipe(std::string_view data, std::size_t limit = MAX_UNPACKED_BYTES);
  ~Bzip2Pipe();
  Bzip2Pipe(const Bzip2Pipe&) = delete;
  Bzip2Pipe& operator=(const Bzip2Pipe&) = delete;

  std::string_view next();

 private:
  void unpack();

  Bzip2Reader reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> ready_;
  std::string current_;
  bool finished_ = false;
  bool stop_ = false;
  std::exception_ptr error_;
  std::thread thread_;  // last: it starts once everything it uses exists
};

// One or more bzip2 streams back to back. Throws PaintFormatError when the data is damaged or
// unpacks to more than `limit` bytes.
std::string bzip2_decompress(std::string_view data, std::size_t limit = MAX_UNPACKED_BYTES);

}  // namespace plok::paint

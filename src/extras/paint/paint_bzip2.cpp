/*
 * Packs and unpacks bzip2 data through the functions loaded at run time, using output buffers of
 * limited size. Unpacking is built in layers: a reader yields one piece per call and enforces the
 * size limit, and a pipe runs such a reader on its own thread and passes the pieces through a
 * bounded queue. One mutex guards the queue and its flags, and one condition variable serves both
 * directions: room in the queue and data to take.
 */
#include "extras/paint/paint_bzip2.h"

#include <bzlib.h>

#include <algorithm>
#include <stdexcept>

#include "extras/paint/bzip2_functions.h"
#include "extras/paint/paint_object_stream.h"

namespace plok::paint {
namespace {

constexpr int LEVEL = 9;
// Boards repeat the same few bytes over and over, where the library's fallback sort is the
// quicker one; the compressed bytes are the same whichever sort runs.
constexpr int WORK_FACTOR = 1;
constexpr std::size_t CHUNK = 64 * 1024;
constexpr std::size_t PIPE_PIECES = 8;  // how far unpacking may run ahead

// The library's input pointer is not const, though it only reads from there.
char* in_pointer(std::string_view data) { return const_cast<char*>(data.data()); }

class Compressor {
 public:
  Compressor() {
    if (bzip2_functions().compress_init(&stream_, LEVEL, 0, WORK_FACTOR) != BZ_OK) throw std::bad_alloc();
  }
  ~Compressor() { bzip2_functions().compress_end(&stream_); }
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
    const int status = bzip2_functions().compress(&s, BZ_FINISH);
    // Cuts off the unused tail: with 60000 of the 65536 bytes left over, 5536 are kept.
    // BZ_FINISH_OK means more output is to come, so the loop adds another chunk.
    out.resize(before + CHUNK - s.avail_out);
    if (status == BZ_STREAM_END) return out;
    if (status != BZ_FINISH_OK) throw std::runtime_error("compression failed");
  }
}

Bzip2Decompressor::Bzip2Decompressor() {
  if (bzip2_functions().decompress_init(&stream_, 0, 0) != BZ_OK) throw std::bad_alloc();
}

Bzip2Decompressor::~Bzip2Decompressor() { bzip2_functions().decompress_end(&stream_); }

// Only a view is stored, so the caller's data must outlive the reader.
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
    // Leaves room for one byte beyond the limit, enough to detect an excess. With a limit of 100
    // and 98 bytes so far the buffer is 3 bytes, and filling it makes 101.
    piece_.resize(std::min(CHUNK, limit_ + 1 - total_));
    s.next_out = piece_.data();
    s.avail_out = static_cast<unsigned>(piece_.size());
    const int status = bzip2_functions().decompress(&s);
    piece_.resize(piece_.size() - s.avail_out);
    total_ += piece_.size();
    if (total_ > limit_) throw PaintFormatError("the content is too large");
    if (status == BZ_STREAM_END) {
      // What the finished stream did not consume is the start of the next one. It must be read
      // before reset() destroys the stream state.
      rest_ = std::string_view(s.next_in, s.avail_in);
      decompressor_.reset();
    } else if (status != BZ_OK) {
      throw PaintFormatError("damaged compressed data");
    } else if (piece_.empty() && (s.avail_in == 0 || s.avail_in == input_before)) {
      // Without output, and with the input used up or untouched, another call would get no further
      // and the loop would not end.
      throw PaintFormatError("the compressed data ends too early");
    }
    // An empty piece means the end to the caller, so a stream that ends without output leads on to
    // the next.
    if (!piece_.empty()) return piece_;
  }
}

Bzip2Pipe::Bzip2Pipe(std::string_view data, std::size_t limit)
    : reader_(data, limit), thread_([this] { unpack(); }) {}

// The thread looks at the flag only when it has a piece to deliver, so joining may wait for one
// piece to be unpacked.
Bzip2Pipe::~Bzip2Pipe() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void Bzip2Pipe::unpack() {
  for (;;) {
    std::string piece;
    std::exception_ptr error;
    try {
      // Runs without the lock, so the caller can take pieces meanwhile. The copy is needed because
      // the reader reuses its buffer.
      piece = std::string(reader_.next());
    } catch (...) {
      // An exception leaving the thread function would end the program, so it is carried over to
      // next().
      error = std::current_exception();
    }
    const bool last = error || piece.empty();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stop_ || ready_.size() < PIPE_PIECES; });
    if (stop_) return;
    if (last) {
      // Stored beside the queue: the caller first receives the pieces unpacked before the error.
      error_ = error;
      finished_ = true;
    } else {
      ready_.push_back(std::move(piece));
    }
    lock.unlock();
    changed_.notify_all();
    if (last) return;
  }
}

std::string_view Bzip2Pipe::next() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !ready_.empty() || finished_; });
  if (ready_.empty()) {
    if (error_) std::rethrow_exception(error_);
    return {};
  }
  // Kept in a member so that the returned view stays valid until the next call.
  current_ = std::move(ready_.front());
  ready_.pop_front();
  lock.unlock();
  changed_.notify_all();
  return current_;
}

std::string bzip2_decompress(std::string_view data, std::size_t limit) {
  Bzip2Reader reader(data, limit);
  std::string out;
  for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next()) out += piece;
  return out;
}

}  // namespace plok::paint

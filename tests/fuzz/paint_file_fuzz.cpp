// Paint files come from anywhere. The input is read as an object stream; whatever the reader
// accepts must survive being written and read again unchanged. Input that starts like a bzip2
// stream is also unpacked, with a small size limit, and read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "extras/paint/paint_bzip2.h"
#include "extras/paint/paint_object_stream.h"

namespace {

void read_and_check(std::string_view stream) {
  using namespace plok::paint;
  Grid grid;
  try {
    grid = read_object_stream(stream);
  } catch (const PaintFormatError&) {
    return;
  }
  if (read_object_stream(write_object_stream(grid)) != grid) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  read_and_check(input);
  if (input.starts_with("BZh")) {
    try {
      read_and_check(plok::paint::bzip2_decompress(input, 1 << 20));
    } catch (const plok::paint::PaintFormatError&) {
    }
  }
  return 0;
}

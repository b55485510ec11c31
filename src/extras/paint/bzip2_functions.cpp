/*
 * Opens the bzip2 library and looks up its entry points once, then hands out the same table on
 * later calls.
 */
#include "extras/paint/bzip2_functions.h"

#include <optional>

#include "extras/paint/paint_object_stream.h"
#include "util/system/shared_library.h"

namespace plok::paint {
namespace {

std::optional<Bzip2Functions> load() {
  const auto library = SharedLibrary::open("libbz2.so.1.0");
  if (!library) return std::nullopt;
  Bzip2Functions f{};
  // One missing symbol rejects the whole table, so callers need not test single pointers.
  const bool found = library->resolve("BZ2_bzCompressInit", f.compress_init) &&
                     library->resolve("BZ2_bzCompress", f.compress) &&
                     library->resolve("BZ2_bzCompressEnd", f.compress_end) &&
                     library->resolve("BZ2_bzDecompressInit", f.decompress_init) &&
                     library->resolve("BZ2_bzDecompress", f.decompress) &&
                     library->resolve("BZ2_bzDecompressEnd", f.decompress_end);
  if (!found) return std::nullopt;
  return f;
}

}  // namespace

const Bzip2Functions& bzip2_functions() {
  // Initialised once, even if two threads arrive together. A failed load is kept too: later calls
  // throw without trying again.
  static const std::optional<Bzip2Functions> functions = load();
  if (!functions) throw PaintFormatError("the bzip2 library (libbz2.so.1.0) cannot be loaded");
  return *functions;
}

}  // namespace plok::paint

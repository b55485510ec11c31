#pragma once
// The bzip2 functions the paint files need, taken from the library at run time: only opening or
// saving a board needs them, and linked at start the library would cost every start its memory.
#include <bzlib.h>

namespace plok::paint {

struct Bzip2Functions {
  int (*compress_init)(bz_stream*, int, int, int);
  int (*compress)(bz_stream*, int);
  int (*compress_end)(bz_stream*);
  int (*decompress_init)(bz_stream*, int, int);
  int (*decompress)(bz_stream*);
  int (*decompress_end)(bz_stream*);
};

// Loaded on the first call; throws PaintFormatError when the library cannot be loaded.
const Bzip2Functions& bzip2_functions();

}  // namespace plok::paint

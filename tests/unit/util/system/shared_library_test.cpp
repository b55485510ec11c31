/*
 * Opens the C library by name and calls a function looked up in it, then checks that an unknown
 * library and an unknown symbol both fail.
 */
#include "util/system/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace plok {
namespace {

TEST(SharedLibrary, ResolvesWhatTheLibraryHasAndNothingElse) {
  EXPECT_FALSE(SharedLibrary::open("libplok-no-such-library.so.1"));
  const auto c_library = SharedLibrary::open("libc.so.6");
  ASSERT_TRUE(c_library);
  decltype(&std::strlen) length = nullptr;
  ASSERT_TRUE(c_library->resolve("strlen", length));
  EXPECT_EQ(length("four"), 4u);
  // Starts out non-null, so the last check proves that a failed lookup clears the pointer.
  void (*missing)() = reinterpret_cast<void (*)()>(1);
  EXPECT_FALSE(c_library->resolve("plok_no_such_function", missing));
  EXPECT_EQ(missing, nullptr);
}

}  // namespace
}  // namespace plok

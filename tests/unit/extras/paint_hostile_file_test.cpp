// Small files that describe huge content: each must be refused with PaintFormatError while the
// process stays within 100 MB more address space than it had, never with std::bad_alloc.
#include <bzlib.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "extras/paint/paint_file.h"
#include "extras/paint/paint_object_stream.h"

namespace plok::paint {
namespace {

constexpr std::size_t EXTRA_ADDRESS_SPACE = std::size_t{100} << 20;

std::string b(std::initializer_list<int> bytes) {
  std::string s;
  for (const int x : bytes) s.push_back(static_cast<char>(x));
  return s;
}

std::string short_text(const std::string& text) { return b({0x8C, static_cast<int>(text.size())}) + text; }

std::string compressed(const std::string& data) {
  std::string out(data.size() + data.size() / 100 + 1024, '\0');
  auto size = static_cast<unsigned>(out.size());
  const int status = BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(data.data()),
                                              static_cast<unsigned>(data.size()), 9, 0, 0);
  if (status != BZ_OK) throw std::runtime_error("bzip2 failed");
  out.resize(size);
  return out;
}

// head, `part` `times` times, tail; as bzip2 streams back to back, so the middle is compressed
// once per 256 KiB piece and the test stays fast however long the content.
std::string paint_file(const std::string& head, const std::string& part, std::size_t times, const std::string& tail) {
  const std::size_t per_piece = std::max<std::size_t>(1, (std::size_t{256} << 10) / part.size());
  std::string piece;
  for (std::size_t i = 0; i < per_piece; ++i) piece += part;
  const std::string packed_piece = compressed(piece);
  std::string file = compressed(head);
  for (std::size_t i = 0; i < times / per_piece; ++i) file += packed_piece;
  std::string rest;
  for (std::size_t i = 0; i < times % per_piece; ++i) rest += part;
  return file + compressed(rest + tail);
}

enum Outcome { REFUSED = 0, ACCEPTED = 1, OUT_OF_MEMORY = 2, OTHER_ERROR = 3, CRASHED = 4 };

Outcome outcome_of(const std::function<void()>& open) {
  try {
    open();
  } catch (const PaintFormatError&) {
    return REFUSED;
  } catch (const std::bad_alloc&) {
    return OUT_OF_MEMORY;
  } catch (...) {
    return OTHER_ERROR;
  }
  return ACCEPTED;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PLOK_UNDER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(PLOK_UNDER_SANITIZER)
// Sanitizers reserve address space of their own and keep freed memory a while: the limit is
// checked by the ordinary build; here only the outcome is.
Outcome open_with_memory_limit(const std::function<void()>& open) { return outcome_of(open); }
#else
std::size_t address_space_now() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Runs `open` in a child whose address space may grow by EXTRA_ADDRESS_SPACE only.
Outcome open_with_memory_limit(const std::function<void()>& open) {
  const std::size_t limit = address_space_now() + EXTRA_ADDRESS_SPACE;
  const pid_t child = ::fork();
  if (child == 0) {
    // The unpacking thread would get a malloc arena of its own, which reserves 64 MB of address
    // space up front (128 MB while aligning it): one shared arena keeps the limit about the data.
    ::mallopt(M_ARENA_MAX, 1);
    const rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_AS, &rl);
    ::_exit(outcome_of(open));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? static_cast<Outcome>(WEXITSTATUS(status)) : CRASHED;
}
#endif

const std::string UNIT = "util.super_important_modules.module3";
const std::string CLASS = short_text(UNIT) + short_text("Cell") + b({0x93, 0x94});  // memo 0 once first

TEST(HostilePaintFile, SmallFilesOfHugeContentAreRefusedWithinTheMemoryLimit) {
  struct Case {
    const char* name;
    std::string head, part;
    std::size_t times;
    std::string tail;
  };
  const std::vector<Case> cases = {
      {"30 M empty lists, then appends", b({0x80, 0x04}) + std::string(30'000'000, '\x5D'), b({0x61}), 29'999'999,
       b({0x2E})},
      {"60 M empty maps", b({0x80, 0x04}), b({0x7D}), 60'000'000, b({0x2E})},
      {"60 M marks", b({0x80, 0x04}), b({0x28}), 60'000'000, b({0x2E})},
      {"15 M new cells", b({0x80, 0x04, 0x5D}) + CLASS, b({0x68, 0x00, 0x29, 0x81}), 15'000'000, b({0x2E})},
      {"a character of 40 MB",
       b({0x80, 0x04, 0x5D, 0x5D}) + CLASS + b({0x29, 0x81, 0x7D, 0x28}) + short_text("color") + short_text("#fff") +
           short_text("char") + b({0x58, 0x00, 0x5A, 0x62, 0x02}),
       "x", 40'000'000, b({0x75, 0x62, 0x61, 0x61, 0x2E})},
      {"5 M fetches of one cell", b({0x80, 0x04, 0x5D, 0x5D, 0x94}) + CLASS + b({0x29, 0x81, 0x94, 0x61, 0x28}),
       b({0x68, 0x02}), 5'000'000, b({0x65, 0x61, 0x2E})},
      {"one text fetched over and over", b({0x80, 0x04, 0x5D}) + short_text("x") + b({0x94}), b({0x68, 0x00}),
       20'000'000, b({0x2E})},
  };
  for (const Case& c : cases) {
    const std::string file = paint_file(c.head, c.part, c.times, c.tail);
    EXPECT_LT(file.size(), 200'000u) << c.name;
    EXPECT_EQ(open_with_memory_limit([&file] { decode_paint_file(file); }), REFUSED) << c.name;
  }
}

TEST(HostilePaintFile, TextPicturesOfHugeGridsAreRefusedBeforeTheGridIsMade) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"10000 x 10001 from 20 KB", std::string(10000, 'x') + "\n" + std::string(10000, '\n')},
      {"3000 x 3000 from 6 KB", std::string(3000, 'x') + "\n" + std::string(2999, '\n')},
      {"5 M short lines", [] {
         std::string s;
         for (int i = 0; i < 5'000'000; ++i) s += "ab\n";
         return s;
       }()},
  };
  for (const auto& [name, text] : cases) {
    EXPECT_EQ(open_with_memory_limit([&text] { import_text(text); }), REFUSED) << name;
  }
  // A long line below a short first one is cut at the grid's width, not refused.
  EXPECT_EQ(open_with_memory_limit([] { (void)import_text("ab\n" + std::string(30'000'000, 'y') + "\n"); }),
            ACCEPTED);
}

TEST(HostilePaintFile, BoardsAtTheCellCapStillOpen) {
  Grid grid = blank_grid(1000, 1000);
  for (int i = 0; i < 1000; ++i) {
    grid[static_cast<std::size_t>(i)][static_cast<std::size_t>((i * 7919) % 1000)] =
        Cell{PALETTE[static_cast<std::size_t>(i) % PALETTE.size()], i % 3 == 0 ? "" : "\u2502"};
  }
  EXPECT_EQ(read_object_stream(write_object_stream(grid)), grid);
  Grid one_too_many = blank_grid(1, 1'000'001);
  EXPECT_THROW(read_object_stream(write_object_stream(one_too_many)), PaintFormatError);
}

}  // namespace
}  // namespace plok::paint

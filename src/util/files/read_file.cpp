#include "util/files/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <system_error>

#include "util/files/line_end_normalizer.h"
#include "util/system/unique_fd.h"

namespace plok {

namespace {

// Small enough that the refresh thread's comparison with the disk leaves no large buffer resident
// in its allocator arena; larger blocks read no faster.
constexpr std::size_t BLOCK_SIZE = std::size_t{64} << 10;

[[noreturn]] void throw_errno(const std::string& what, const std::string& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path);
}

// None when the file does not exist. Only a regular file is read: a pipe put at the path would
// block the reader until some writer came, so it is opened without waiting and refused.
std::optional<UniqueFd> open_for_reading(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT) return std::nullopt;
    throw_errno("Can't open", path);
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throw_errno("Can't open", path);
  if (!S_ISREG(info.st_mode)) {
    throw std::system_error(std::make_error_code(std::errc::invalid_argument), "Not a regular file " + path);
  }
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return std::optional<UniqueFd>(std::move(fd));
}

// A file that grows while it is read (a log being written) is read as far as it reached when it
// was opened, or reading might never end; what comes later is a change on disk like any other.
// Files that report no size (those of /proc) are read to their end.
std::size_t size_when_opened(const UniqueFd& file) {
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || info.st_size <= 0) return static_cast<std::size_t>(-1);
  return static_cast<std::size_t>(info.st_size);
}

// Hands out the file's blocks one by one, up to the size the file had when it was opened.
class BlockReader {
 public:
  BlockReader(const UniqueFd& file, const std::string& path)
      : file_(file), path_(path), left_(size_when_opened(file)) {}

  // The next block; empty at the end of the file.
  std::string_view next() {
    while (left_ > 0) {
      const ssize_t got = ::read(file_.get(), buffer_.get(), std::min(BLOCK_SIZE, left_));
      if (got < 0) {
        if (errno == EINTR) continue;
        throw_errno("Can't read", path_);
      }
      if (got == 0) break;
      left_ -= static_cast<std::size_t>(got);
      return {buffer_.get(), static_cast<std::size_t>(got)};
    }
    return {};
  }

 private:
  const UniqueFd& file_;
  const std::string& path_;
  std::size_t left_;
  std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(BLOCK_SIZE);
};

// Calls `consume` with each block read; stops early when it returns false.
template <typename Consume>
bool for_each_block(const UniqueFd& file, const std::string& path, Consume consume) {
  BlockReader reader(file, path);
  for (std::string_view block = reader.next(); !block.empty(); block = reader.next()) {
    if (!consume(block)) return false;
  }
  return true;
}

// None when the content is not valid UTF-8.
std::optional<tui::Text> read_as_utf8(const UniqueFd& file, const std::string& path) {
  // The builder checks the bytes as it packs them, so the first invalid block ends the attempt.
  tui::TextBuilder builder;
  LineEndNormalizer line_ends;
  const bool read_all = for_each_block(file, path, [&](std::string_view block) {
    builder.append(line_ends.normalize(block));
    return !builder.saw_invalid_utf8();
  });
  if (!read_all || builder.saw_invalid_utf8(true)) return std::nullopt;
  return builder.build();
}

void latin1_to_utf8(std::string_view block, std::string& out) {
  out.resize(2 * block.size());
  char* next = out.data();
  for (const char c : block) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      *next++ = c;
    } else {
      *next++ = static_cast<char>(0xC0 | (byte >> 6));
      *next++ = static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
}

tui::Text read_as_latin1(const UniqueFd& file, const std::string& path) {
  tui::TextBuilder builder;
  LineEndNormalizer line_ends;
  std::string utf8;
  for_each_block(file, path, [&](std::string_view block) {
    latin1_to_utf8(block, utf8);
    builder.append(line_ends.normalize(utf8));
    return true;
  });
  return builder.build();
}

}  // namespace

tui::Text read_file(const std::string& path) {
  {
    const auto file = open_for_reading(path);
    if (!file) return tui::Text();
    if (auto text = read_as_utf8(*file, path)) return std::move(*text);
  }
  // Read again from the start: the first pass may have stopped anywhere.
  const auto file = open_for_reading(path);
  if (!file) return tui::Text();
  return read_as_latin1(*file, path);
}

bool file_holds_utf8_text(const std::string& path, const tui::Text& text) {
  const auto file = open_for_reading(path);
  if (!file) return text.empty();
  BlockReader reader(*file, path);
  LineEndNormalizer line_ends;
  std::string_view unmatched;  // normalised file bytes not yet compared
  bool equal = true;
  text.for_each_chunk(0, text.size(), [&](std::string_view chunk) {
    while (equal && !chunk.empty()) {
      if (unmatched.empty()) {
        const std::string_view block = reader.next();
        if (block.empty()) return equal = false;
        unmatched = line_ends.normalize(block);
        continue;
      }
      const std::size_t n = std::min(chunk.size(), unmatched.size());
      equal = chunk.substr(0, n) == unmatched.substr(0, n);
      chunk.remove_prefix(n);
      unmatched.remove_prefix(n);
    }
    return equal;
  });
  while (equal && unmatched.empty()) {
    const std::string_view block = reader.next();
    if (block.empty()) return true;
    unmatched = line_ends.normalize(block);
  }
  return false;
}

tui::Text read_file_or_empty(const std::string& path) {
  try {
    return read_file(path);
  } catch (const std::system_error&) {
    return tui::Text();
  }
}

}  // namespace plok

#include "util/files/file_name_limit.h"

namespace plok {

std::string cut_file_name(std::string_view name, std::size_t bytes) {
  if (name.size() <= bytes) return std::string(name);
  std::size_t end = bytes;
  // Continuation bytes look like 10xxxxxx; back up to the start of the character they belong to.
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return std::string(name.substr(0, end));
}

}  // namespace plok

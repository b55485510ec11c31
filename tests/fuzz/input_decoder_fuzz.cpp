// Feeds the input decoder a byte stream cut into random pieces at random times. The same bytes
// arriving all at once or one byte at a time, with no time passing, must decode to the same
// presses; and once every deadline has passed nothing may stay pending.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "tui/term/input_decoder.h"

namespace {

using tui::InputDecoder;
using Clock = InputDecoder::Clock;
using std::chrono::milliseconds;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "input decoder: %s\n", what);
  std::abort();
}

bool same_mouse(const std::optional<tui::MouseEvent>& a, const std::optional<tui::MouseEvent>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->type == b->type && a->button == b->button && a->x == b->x && a->y == b->y && a->mods == b->mods;
}

bool same_presses(const std::vector<tui::KeyPress>& a, const std::vector<tui::KeyPress>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(a[i].key == b[i].key) || a[i].data != b[i].data || !same_mouse(a[i].mouse, b[i].mouse)) return false;
  }
  return true;
}

void append(std::vector<tui::KeyPress>& to, std::vector<tui::KeyPress> from) {
  for (auto& press : from) to.push_back(std::move(press));
}

// Flushes everything left; a flush may start a new paste, so repeat while anything is pending.
void drain(InputDecoder& decoder, Clock::time_point& now, std::vector<tui::KeyPress>& out) {
  for (int round = 0; round < 8 && decoder.deadline(); ++round) {
    now = *decoder.deadline();
    append(out, decoder.timeout(now));
  }
  if (decoder.deadline()) fail("input still pending after every deadline passed");
}

std::vector<tui::KeyPress> decode_in_pieces(std::string_view bytes, std::size_t piece) {
  InputDecoder decoder;
  const Clock::time_point start{};
  std::vector<tui::KeyPress> out;
  for (std::size_t i = 0; i < bytes.size(); i += piece) append(out, decoder.feed(bytes.substr(i, piece), start));
  Clock::time_point now = start;
  drain(decoder, now, out);
  return out;
}

// Pieces of 1..16 bytes, each after a pause of 0, 10 ms, 60 ms or 3 s, chosen by the control
// bytes; checks that timeout() before the deadline gives nothing.
void decode_with_pauses(std::string_view control, std::string_view bytes) {
  InputDecoder decoder;
  Clock::time_point now{};
  static constexpr milliseconds PAUSES[] = {milliseconds(0), milliseconds(10), milliseconds(60), milliseconds(3000)};
  std::vector<tui::KeyPress> out;
  std::size_t c = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto choice = control.empty() ? 0u : static_cast<unsigned char>(control[c++ % control.size()]);
    now += PAUSES[choice >> 6];
    if (const auto due = decoder.deadline(); due && now < *due && !decoder.timeout(now).empty()) {
      fail("timeout() delivered presses before the deadline");
    }
    const std::size_t piece = (choice & 15u) + 1;
    append(out, decoder.feed(bytes.substr(i, piece), now));
    i += piece;
  }
  drain(decoder, now, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t control_size = std::min<std::size_t>(all.size() - 1, static_cast<unsigned char>(all[0]) % 8);
  const std::string_view control = all.substr(1, control_size);
  const std::string_view bytes = all.substr(1 + control_size);

  if (!same_presses(decode_in_pieces(bytes, bytes.size() + 1), decode_in_pieces(bytes, 1))) {
    fail("splitting the bytes changed the presses");
  }
  decode_with_pauses(control, bytes);
  return 0;
}

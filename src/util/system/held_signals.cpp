/*
 * Notes four terminating signals while a HeldSignals object lives, and can deliver the first one
 * afterwards. The handler reaches its state through file-level variables shared by all objects, so
 * just one object may live at a time.
 */
#include "util/system/held_signals.h"

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <iterator>

namespace plok {
namespace {

constexpr int HELD[] = {SIGINT, SIGHUP, SIGTERM, SIGQUIT};
std::atomic<int> first_received{0};
std::atomic<pid_t> child{0};
struct sigaction previous[std::size(HELD)];

extern "C" void note_signal(int signal_number) {
  const int saved_errno = errno;
  int none = 0;
  // Succeeds just while the value is still 0, so later signals do not replace the first.
  first_received.compare_exchange_strong(none, signal_number);
  const pid_t pid = child.load();
  if (pid > 0 && (signal_number == SIGTERM || signal_number == SIGHUP)) ::kill(pid, signal_number);
  errno = saved_errno;
}

}  // namespace

HeldSignals::HeldSignals() {
  first_received = 0;
  child = 0;
  struct sigaction note {};
  note.sa_handler = note_signal;
  sigemptyset(&note.sa_mask);
  note.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(HELD); ++i) ::sigaction(HELD[i], &note, &previous[i]);
}

HeldSignals::~HeldSignals() { restore(); }

void HeldSignals::pass_to(pid_t pid) { child = pid; }

int HeldSignals::received() const { return first_received.load(); }

void HeldSignals::pass_on() {
  // The old handlers must be back before raise(), or note_signal would merely note the signal
  // again.
  restore();
  if (const int signal_number = received(); signal_number != 0) ::raise(signal_number);
}

void HeldSignals::restore() {
  if (restored_) return;
  restored_ = true;
  child = 0;
  for (std::size_t i = 0; i < std::size(HELD); ++i) ::sigaction(HELD[i], &previous[i], nullptr);
}

}  // namespace plok

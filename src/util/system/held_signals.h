#pragma once
// While a child program runs in the foreground, the signals that end a program (Ctrl+C, a
// hang-up, a termination request, Ctrl+\) must not end this one half-way: it still has to wait
// for the child and remove its files. They are noted instead, and passed on afterwards.
#include <sys/types.h>

namespace plok {

class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();  // puts the previous handlers back
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  // A termination request or hang-up sent to us alone goes on to `pid` too, so a child that
  // would run on does not keep us waiting. (Ctrl+C reaches it from the terminal anyway.)
  void pass_to(pid_t pid);
  // The first signal that came; 0 when none did.
  int received() const;
  // Puts the previous handlers back and raises the signal that came, if any: the program then
  // ends as it would have at once.
  void pass_on();

 private:
  void restore();
  bool restored_ = false;
};

}  // namespace plok

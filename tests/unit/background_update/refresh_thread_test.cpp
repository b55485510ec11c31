// The refresh loop ends on the exit request, looked at after each short sleep.
#include <gtest/gtest.h>

#include "background_update/refresh_thread.h"
#include "globals.h"

namespace plok {
namespace {

TEST(RefreshThread, EndsAfterItsSleepOnceExitIsRequested) {
  globals.exit_request = true;
  RefreshThread loop;
  loop.run();  // one cycle and one sleep; a loop that missed the flag would never return
  globals.exit_request = false;
}

}  // namespace
}  // namespace plok

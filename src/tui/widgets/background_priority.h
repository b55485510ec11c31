#pragma once
// Background passes only use time the program does not need for answering keys.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tui {

inline void lower_this_threads_priority() {
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
}

}  // namespace tui

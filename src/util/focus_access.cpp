/*
 * Keeps one process-wide pointer to the current screen; a ScopedScreenAccess sets it and restores
 * the previous one, so scopes must nest.
 */
#include "util/focus_access.h"

#include <stdexcept>

namespace plok {
namespace {

ScreenAccess* installed = nullptr;

}  // namespace

ScreenAccess& screen() {
  if (installed == nullptr) throw std::logic_error("no screen to edit on");
  return *installed;
}

ScopedScreenAccess::ScopedScreenAccess(ScreenAccess& access) : previous_(installed) { installed = &access; }

ScopedScreenAccess::~ScopedScreenAccess() { installed = previous_; }

}  // namespace plok
